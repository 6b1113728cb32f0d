#include "window/form1.h"

#include "window/file_dialog.h"
#include "window/form_font.h"
#include "window/push_button.h"
#include "window/spin_edit.h"

#include <QCheckBox>
#include <QLabel>
#include <QScreen>

TForm1* Form1 = nullptr;

namespace {

// The layout is drawn at 96 dpi in pixels with a text height of 13, Tahoma at 11 pixels; Qt
// scales these device-independent pixels to the monitor.
constexpr QSize clientSize(733, 383);
constexpr int fontHeight = 11;
constexpr int titleFontHeight = 48;

template <class Control> Control* named(Control* control, const char* name) {
    control->setObjectName(QLatin1StringView(name));
    return control;
}

// Labels size themselves to their text from the top left corner of their place.
QLabel* makeLabel(QWidget* form, const char* name, const QString& text, const QRect& place) {
    auto* label = named(new QLabel(form), name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    label->setText(text);
    label->adjustSize();
    return label;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Calvane - par Rezaroze"));
    setFont(calvane::tahoma(fontHeight));
    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);
    setAutoFillBackground(true);

    Button1 = named(new calvane::TButton(QStringLiteral("Ouvrir un fichier CSV"), this), "Button1");
    Button1->setGeometry(531, 288, 169, 49);
    Label1 = makeLabel(this, "Label1",
                       QStringLiteral("Format du fichier CSV d'entrée : séparateur point-virgule"),
                       QRect(128, 152, 272, 13));
    Label2 = makeLabel(this, "Label2", QStringLiteral("Rezaroze"), QRect(192, 24, 334, 58));
    Label2->setFont(calvane::tahoma(titleFontHeight));
    Label2->adjustSize();
    OpenDialog1 = named(new calvane::TOpenDialog(this), "OpenDialog1");
    SaveDialog1 = named(new calvane::TSaveDialog(this), "SaveDialog1");
    SaveDialog1->setDefaultExt(QStringLiteral(".csv"));
    SaveDialog1->setFileName(QStringLiteral("Output.csv"));
    SpinEdit1 = named(new calvane::TSpinEdit(this, 1, 1000, 5), "SpinEdit1");
    SpinEdit1->setGeometry(199, 232, 121, 22);
    Label3 = makeLabel(this, "Label3", QStringLiteral("Numéro de la colonne de l'espèce : "),
                       QRect(24, 235, 169, 13));
    Label4 =
        makeLabel(this, "Label4", QStringLiteral("Numéro de la première colonne des mesures : "),
                  QRect(24, 288, 221, 13));
    SpinEdit2 = named(new calvane::TSpinEdit(this, 1, 1000, 22), "SpinEdit2");
    SpinEdit2->setGeometry(251, 285, 121, 22);
    // Unticked at start, as nothing of a run is kept for the next start of the program.
    CheckBox1 = named(new QCheckBox(QStringLiteral("&Statistiques détaillées (effectif, "
                                                   "écart-type, médiane, quartiles)"),
                                    this),
                      "CheckBox1");
    CheckBox1->move(24, 338);
    CheckBox1->adjustSize();

    setTabOrder(Button1, SpinEdit1);
    setTabOrder(SpinEdit1, SpinEdit2);
    setTabOrder(SpinEdit2, CheckBox1);
    Button1->setFocus();
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);

    // Centred on the screen. The window manager adds the frame only once the window is shown,
    // so it is the client area that is centred.
    QRect centred(QPoint(), clientSize);
    centred.moveCenter(screen()->geometry().center());
    setGeometry(centred);
}
