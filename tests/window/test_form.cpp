// The main window as it opens: its place on the screen, where the keyboard focus starts and the
// order Tab takes it through.

#include "window/form1.h"
#include "window/push_button.h"
#include "window/spin_edit.h"

#include <QApplication>
#include <QScreen>
#include <QtTest>

class FormTest : public QObject {
    Q_OBJECT
  private slots:
    void opensCentredOnTheScreen();
    void focusStartsOnTheButtonAndTabsThroughTheBoxes();
};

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

    const QList<QWidget*> order{form.SpinEdit1, form.SpinEdit2, form.Button1, form.SpinEdit1};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    QCOMPARE(form.SpinEdit1->selectedText(), QStringLiteral("5"));
}

QTEST_MAIN(FormTest)
#include "test_form.moc"
