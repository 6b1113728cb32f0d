// The main window as it opens: its texts, its place on the screen, where the keyboard focus
// starts and the order Tab takes it through, the check box of the detailed statistics.

#include "window/qt/form1.h"
#include "window/qt/push_button.h"
#include "window/qt/spin_edit.h"

#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QTest>
#include <QWidget>
#include <Qt>
#include <QtTest>

class FormTest : public QObject {
    Q_OBJECT
  private slots:
    void showsItsTextsInFrench();
    void opensCentredOnTheScreen();
    void focusStartsOnTheButtonAndTabsThroughTheBoxes();
    void detailedStatisticsBoxStartsUntickedWithItsAccelerator();
};

void FormTest::detailedStatisticsBoxStartsUntickedWithItsAccelerator() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.CheckBox1->text(),
             QStringLiteral("&Statistiques détaillées (effectif, écart-type, médiane, quartiles)"));
    QVERIFY(!form.CheckBox1->isChecked());
    // Under the number boxes, within the window, clear of the button beside it.
    const QRect box = form.CheckBox1->geometry();
    QVERIFY(box.top() >= form.SpinEdit2->geometry().bottom());
    QVERIFY(form.rect().contains(box));
    QVERIFY(!box.intersects(form.Button1->geometry()));
    // Alt+S ticks it and unticks it from wherever the focus is, and leaves the focus on it; it
    // presses the box as a short click does, a moment later.
    QTest::keyClick(&form, Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(form.CheckBox1->isChecked());
    QCOMPARE(QApplication::focusWidget(), form.CheckBox1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(!form.CheckBox1->isChecked());
    // Space on it, as on every check box.
    QTest::keyClick(form.CheckBox1, Qt::Key_Space);
    QVERIFY(form.CheckBox1->isChecked());
}

void FormTest::showsItsTextsInFrench() {
    const TForm1 form;
    QVERIFY(form.windowTitle().startsWith(QStringLiteral("Calvane")));
    QCOMPARE(form.Button1->text(), QStringLiteral("Ouvrir un fichier CSV"));
    QCOMPARE(form.Label1->text(),
             QStringLiteral("Format du fichier CSV d'entrée : séparateur point-virgule"));
    QCOMPARE(form.Label2->text(), QStringLiteral("Rezaroze"));
    QCOMPARE(form.Label3->text(), QStringLiteral("Numéro de la colonne de l'espèce : "));
    QCOMPARE(form.Label4->text(), QStringLiteral("Numéro de la première colonne des mesures : "));
    QCOMPARE(form.SpinEdit1->text(), QStringLiteral("5"));
    QCOMPARE(form.SpinEdit2->text(), QStringLiteral("22"));
}

void FormTest::opensCentredOnTheScreen() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QPoint offCentre = form.geometry().center() - form.screen()->geometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 1, "centred");
}

void FormTest::focusStartsOnTheButtonAndTabsThroughTheBoxes() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.Button1);

    const QList<QWidget*> order{form.SpinEdit1, form.SpinEdit2, form.CheckBox1,
                                form.Button2,   form.Button1,   form.SpinEdit1};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    QCOMPARE(form.SpinEdit1->selectedText(), QStringLiteral("5"));
}

QTEST_MAIN(FormTest)
#include "form_test.moc"
