/*
 * Builds the main window from the design's constants and hands its two buttons over to the run.
 * The constructor makes the controls and both file dialogs as children of the form, which deletes
 * them with itself, then sets the tab order and connects the clicks. Each click wraps the form in
 * a QtRunFront and passes it to the calvane function of the same name, which does the work.
 */
#include "window/qt/form1.h"

#include "window/qt/file_dialog.h"
#include "window/qt/form_font.h"
#include "window/qt/push_button.h"
#include "window/qt/qt_run_front.h"
#include "window/qt/spin_edit.h"
#include "window/run/form_design.h"
#include "window/run/number_box.h"
#include "window/run/run_flow.h"

#include <QCheckBox>
#include <QLabel>
#include <QList>
#include <QPalette>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <Qt>

TForm1* Form1 = nullptr;

namespace {

namespace design = calvane::formDesign;

// Qt scales the design's pixels, device-independent, to the monitor.
QRect placeRect(const design::Place& place) {
    return {place.left, place.top, place.width, place.height};
}

// Returns the control with its own type, so that making and naming it fit in one expression.
template <class Control> Control* named(Control* control, const char* name) {
    control->setObjectName(QLatin1StringView(name));
    return control;
}

QLabel* makeLabel(QWidget* form, const design::Control& design) {
    auto* label = named(new QLabel(form), design.name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(placeRect(design.place));
    label->setText(QString::fromUtf8(design.text));
    // The text's own size replaces the design's width and height; only the left and top of the
    // place remain.
    label->adjustSize();
    return label;
}

calvane::TSpinEdit* makeNumberBox(QWidget* form, const design::NumberBox& design) {
    auto* box = named(
        new calvane::TSpinEdit(form, design.limits.minValue, design.limits.maxValue, design.value),
        design.name);
    box->setGeometry(placeRect(design.place));
    return box;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QString::fromUtf8(design::caption));
    // Set before any control is made: the children inherit this font, and makeLabel measures each
    // label in the font it has at that moment.
    setFont(calvane::tahoma(design::fontHeight));
    QPalette buttonFace = palette();
    // The automatic background fill uses the Window colour, so that colour is replaced by the one
    // of the buttons.
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);
    setAutoFillBackground(true);

    Button1 = named(new calvane::TButton(QString::fromUtf8(design::button1.text), this),
                    design::button1.name);
    Button1->setGeometry(placeRect(design::button1.place));
    Label1 = makeLabel(this, design::label1);
    Label2 = makeLabel(this, design::label2);
    Label2->setFont(calvane::tahoma(design::titleFontHeight));
    // makeLabel measured the text in the form's font, so the label is measured again in its own.
    Label2->adjustSize();
    OpenDialog1 = named(new calvane::TOpenDialog(this), "OpenDialog1");
    SaveDialog1 = named(new calvane::TSaveDialog(this), "SaveDialog1");
    SaveDialog1->setDefaultExt(QString::fromUtf8(design::saveDefaultExtension));
    // Only the first save proposes this name; once the user confirms a file, the dialog keeps that
    // one instead.
    SaveDialog1->setFileName(QString::fromUtf8(design::saveFileName));
    QStringList saveTypes;
    for (const design::FileType& type : design::saveFileTypes)
        saveTypes.append(QString::fromUtf8(type.label));
    // The order counts: the dialog passes on the chosen type as its position in this list.
    SaveDialog1->setFileTypes(saveTypes);
    SpinEdit1 = makeNumberBox(this, design::spinEdit1);
    Label3 = makeLabel(this, design::label3);
    Label4 = makeLabel(this, design::label4);
    SpinEdit2 = makeNumberBox(this, design::spinEdit2);
    CheckBox1 = named(new QCheckBox(QString::fromUtf8(design::checkBox1.text), this),
                      design::checkBox1.name);
    CheckBox1->move(design::checkBox1.place.left, design::checkBox1.place.top);
    CheckBox1->adjustSize();
    Button2 = named(new calvane::TButton(QString::fromUtf8(design::button2.text), this),
                    design::button2.name);
    Button2->setGeometry(placeRect(design::button2.place));

    // Each call puts its second control right after its first, so the calls run from the front of
    // the chain to its end.
    setTabOrder(Button1, SpinEdit1);
    setTabOrder(SpinEdit1, SpinEdit2);
    setTabOrder(SpinEdit2, CheckBox1);
    setTabOrder(CheckBox1, Button2);
    Button1->setFocus();
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);

    // Centred on the screen. The window manager adds the frame only once the window is shown,
    // so it is the client area that is centred.
    QRect centred(0, 0, design::clientWidth, design::clientHeight);
    // This is the middle of the whole screen, panels included, not of the work area.
    centred.moveCenter(screen()->geometry().center());
    setGeometry(centred);
}

void TForm1::Button1Click() {
    // The front lives only until this click is handled, so nothing in the run may keep a reference
    // to it afterwards.
    calvane::QtRunFront front(*this);
    calvane::Button1Click(front);
}

void TForm1::Button2Click() {
    calvane::QtRunFront front(*this);
    calvane::Button2Click(front);
}
