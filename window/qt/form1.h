#pragma once

#include "window/qt/file_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QObject>
#include <QWidget>

namespace calvane {
class TButton;
class TOpenDialog;
class TSaveDialog;
class TSpinEdit;
} // namespace calvane

// The program's main window: the species and first measure column numbers, the choice of the
// detailed statistics, the button that runs a whole summary from the choice of the input file to
// the saving of the result, and the one that shows the summary before saving it.
class TForm1 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* parent = nullptr);

    calvane::TButton* Button1;
    QLabel* Label1;
    QLabel* Label2;
    calvane::TOpenDialog* OpenDialog1;
    calvane::TSaveDialog* SaveDialog1;
    calvane::TSpinEdit* SpinEdit1;
    QLabel* Label3;
    QLabel* Label4;
    calvane::TSpinEdit* SpinEdit2;
    QCheckBox* CheckBox1;
    calvane::TButton* Button2;

    // One run: input file, summary, notice, output file, success; any failure on the way is
    // shown in one error box, and the window is ready for the next run.
    void Button1Click();
    // The same reading, then the results window in place of the notice and the save.
    void Button2Click();
};

// The main window, created by start-up.
extern TForm1* Form1;
