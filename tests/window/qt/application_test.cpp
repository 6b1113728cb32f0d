// The application object's report of an exception that escapes an event handler outside a run.

#include "modal_answerer.h"

#include "window/qt/application.h"

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTestData>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <stdexcept>

class ApplicationTest : public QObject {
    Q_OBJECT
  private slots:
    void reportText_data();
    void reportText();
    void reportsAndGoesOn();
};

void ApplicationTest::reportText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("report");
    // A message that ends in a letter or a digit gets a period.
    QTest::newRow("letter") << "Disque plein"
                            << "Disque plein.";
    QTest::newRow("digit") << "Erreur 5"
                           << "Erreur 5.";
    // A question mark is not taken as an ending, unlike the exclamation mark below.
    QTest::newRow("question mark comes after the period") << "Quoi ?"
                                                          << "Quoi ?.";
    QTest::newRow("accented letter") << "Refusé"
                                     << "Refusé.";
    QTest::newRow("period") << "Fin."
                            << "Fin.";
    QTest::newRow("exclamation mark") << "Stop !"
                                      << "Stop !";
    QTest::newRow("closing parenthesis") << "(vide)"
                                         << "(vide)";
    // An empty message stays empty and gets no lone period.
    QTest::newRow("empty") << ""
                           << "";
}

void ApplicationTest::reportText() {
    QFETCH(QString, message);
    QTEST(calvane::exceptionReportText(message), "report");
}

void ApplicationTest::reportsAndGoesOn() {
    ModalAnswerer user;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    // Called with the box while it is open; its icon and title are copied out, to be compared
    // after it has closed.
    user.inspect = [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        icon = box->icon();
        title = box->windowTitle();
    };
    bool after = false;
    // Both timers are queued before the event loop runs. The second can set its flag only if the
    // loop outlives the exception thrown in the first.
    QTimer::singleShot(0, this, [] { throw std::runtime_error("Disque plein"); });
    QTimer::singleShot(0, this, [&] { after = true; });
    // Runs the event loop until the flag is set, or fails when the wait times out.
    QVERIFY(QTest::qWaitFor([&] { return after; }));

    QCOMPARE(user.seen, QStringList{QStringLiteral("Disque plein.")});
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(title, QStringLiteral("Calvane_application_tests"));
}

int main(int argc, char* argv[]) {
    // QTEST_MAIN would create a plain QApplication; the report under test belongs to this
    // application class, so main is written out. The object must exist before the test shows a
    // box.
    calvane::TApplication application(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
