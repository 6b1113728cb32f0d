#pragma once

#include <QWidget>

class QLabel;
class TButton;
class TOpenDialog;
class TSaveDialog;
class TSpinEdit;

// The program's one window: the species and first measure column numbers, and the button that
// runs a whole summary from the choice of the input file to the saving of the result.
class TForm1 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* parent = nullptr);

    TButton* Button1;
    QLabel* Label1;
    QLabel* Label2;
    TOpenDialog* OpenDialog1;
    TSaveDialog* SaveDialog1;
    TSpinEdit* SpinEdit1;
    QLabel* Label3;
    QLabel* Label4;
    TSpinEdit* SpinEdit2;

    // One run: input file, summary, notice, output file, success; any failure on the way is
    // shown in one error box, and the window is ready for the next run.
    void Button1Click();
};

// The main window, created by start-up.
extern TForm1* Form1;
