// The message box of the runs and the application title that captions it. This program file is
// named "MessageBox.Test", so its title is "Messagebox".

#include "modal_answerer.h"

#include "window/qt/message_box.h"

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QtTest>

class MessageBoxTest : public QObject {
    Q_OBJECT
  private slots:
    void showsTheMessageInAPlainBox();
};

void MessageBoxTest::showsTheMessageInAPlainBox() {
    QWidget owner;
    owner.setGeometry(10, 10, 200, 100);
    owner.show();
    const QString message = QStringLiteral("Erreur : \rImpossible d'ouvrir le fichier");
    ModalAnswerer user;
    // A QVERIFY or QCOMPARE that fails inside the lambda returns from the lambda alone, and none
    // of them runs if no box ever shows. The flag, checked after the call, proves that the box was
    // really looked at.
    bool looked = false;
    user.inspect = [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        looked = true;
        QCOMPARE(box->windowTitle(), QStringLiteral("Messagebox"));
        QCOMPARE(box->icon(), QMessageBox::NoIcon);
        // The carriage return of the message is shown as a line feed, so the text breaks into two
        // lines.
        QCOMPARE(box->text(), QStringLiteral("Erreur : \nImpossible d'ouvrir le fichier"));
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Ok));
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("OK"));
        QVERIFY(box->isModal());
        QCOMPARE(box->parentWidget(), &owner);
        // The two centres are rounded to whole pixels, hence the small tolerance.
        const QPoint offCentre =
            box->frameGeometry().center() - owner.screen()->availableGeometry().center();
        QVERIFY2(offCentre.manhattanLength() <= 2, "centred on the work area");
    };
    calvane::ShowMessage(&owner, message);
    QVERIFY(looked);
    // ModalAnswerer records what TMessageBox::message() returns, so the carriage return is still
    // there, unlike in the text shown.
    QCOMPARE(user.seen, QStringList{message});
}

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"

#include <functional>
