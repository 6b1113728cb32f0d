// A whole run from the main window's button, with the real dialogs and message boxes answered
// as a user would: what the user is shown, in order, and what ends up on disk.

#include "modal_answerer.h"
#include "run_texts.h"

#include "table/core/table_error.h"
#include "window/qt/file_dialog.h"
#include "window/qt/form1.h"
#include "window/qt/push_button.h"
#include "window/qt/spin_edit.h"
#include "window/run/format_settings.h"

#include "support/table_fixture.h"
#include "support/trap_tables.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <cerrno>

namespace {

using namespace runTexts;
using Answers = QList<std::optional<QString>>;

// With the column numbers 2 and 4 that init() sets, the species is "Taxon" and the numbers start
// at "Longueur". The last cell is left empty on purpose.
const QByteArray goodTable = "Id;Taxon;Lieu;Longueur;Largeur aile\r\n"
                             "1;Pinus;A;5,1;2\r\n"
                             "2;Pinus;C;4,9;\r\n";
// For "Longueur" the mean is (5,1 + 4,9) / 2 = 5. The empty "Largeur aile" cell is left out and
// not counted as zero, so its single 2 is the minimum, the maximum and the mean.
const QByteArray goodSummary = "Espece;Longueur;\"Largeur aile\"\r\n"
                               "\"Pinus (Minimum)\";4,9;2\r\n"
                               "\"Pinus (Maximum)\";5,1;2\r\n"
                               "\"Pinus (Moyenne)\";5;2\r\n";

// A decimal full stop in a table read with the comma: the cell is skipped, and said to be.
const QByteArray decimalTrapTable = "Id;Taxon;Lieu;Longueur;Largeur aile\r\n"
                                    "1;Pinus;A;5.1;2\r\n"
                                    "2;Pinus;C;4,9;\r\n";
// With 5.1 skipped, 4,9 is the only number left in "Longueur" and fills all three lines.
const QByteArray decimalTrapSummary = "Espece;Longueur;\"Largeur aile\"\r\n"
                                      "\"Pinus (Minimum)\";4,9;2\r\n"
                                      "\"Pinus (Maximum)\";4,9;2\r\n"
                                      "\"Pinus (Moyenne)\";4,9;2\r\n";
const QString decimalTrap = QStringLiteral(
    "Attention : la colonne « Longueur » a 1 cellule ignorée qui serait un nombre avec le "
    "séparateur décimal « . » (à la ligne 2) ; changez le séparateur décimal de vos réglages "
    "régionaux.");
// A column name with an escape sequence: shown as every message shows it, on its line.
const QByteArray escapeTrapTable = "Id;Taxon;Lieu;Lon\x1B[2Kgueur\r\n"
                                   "1;Pinus;A;5.1\r\n";
// The doubled backslash stands for visible text: the user sees the characters \x1B, not the escape
// byte itself.
const QString escapeTrap = QStringLiteral(
    "Attention : la colonne « Lon\\x1B[2Kgueur » a 1 cellule ignorée qui serait un nombre avec "
    "le séparateur décimal « . » (à la ligne 2) ; changez le séparateur décimal de vos réglages "
    "régionaux.");
// UTF-8 without a mark, and a column without a number: two sentences, one box.
const QByteArray twoTrapsTable = "Id;Taxon;Lieu;Longueur;Largeur aile\r\n"
                                 "1;\xC3\x89pic\xC3\xA9\x61;A;5,1;NA\r\n";
// The bytes C3 A9 are é in UTF-8 but two characters in Windows-1252, hence the sample in the
// message. A bare carriage return separates the two sentences within the box.
const QString twoTraps = QStringLiteral(
    "Attention : le fichier, sans marque d'ordre des octets, a été lu en Windows-1252, mais ses "
    "octets sont de l'UTF-8 : les noms d'espèces et de colonnes peuvent être déformés (« Ã© » "
    "pour « é ») ; enregistrez le fichier en UTF-8 avec une marque d'ordre des octets.\r"
    "Attention : la colonne « Largeur aile » ne contient aucun nombre ; son minimum, son maximum "
    "et sa moyenne restent vides dans le résumé.");

} // namespace

// Qt Test calls initTestCase() once, then init() and cleanup() around each data row. The input
// files in the temporary folder are shared by the rows and must not be changed by them; the form
// and out.csv belong to a single row.
class RunTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void run_data();
    void run();
    void dialogsOpenOnTheLastConfirmedPaths();
    void buttonKeys_data();
    void buttonKeys();
    void boxLeftByClickingTheButtonIsClampedFirst();
    void detailedStatisticsBox_data();
    void detailedStatisticsBox();
    void unreadableBoxGoesBackBeforeTheRun_data();
    void unreadableBoxGoesBackBeforeTheRun();

  private:
    // Only builds a path; nothing is created, so it also serves for files that must not exist.
    QString inRoot(const QString& name) const { return m_root.filePath(name); }

    // The folder and its contents are removed when the test object is destroyed.
    QTemporaryDir m_root;
    // Created in init() and deleted in cleanup(), so a row does not see the paths or numbers left
    // by the row before it.
    TForm1* m_form = nullptr;
};

void RunTest::initTestCase() {
    // Qt's file dialog keeps its history in the user's settings; keep those out of the way.
    QStandardPaths::setTestModeEnabled(true);
    // A failure here ends the whole test program's run, since no row can work without the folder.
    QVERIFY(m_root.isValid());
    calvane::FormatSettings.decimalSeparator = U',';
    write(inRoot("table.csv"), goodTable);
    // The last line has a single cell. Column 2, the species, is missing there, which makes the
    // run stop with an error.
    write(inRoot("short.csv"), "Id;Taxon;Lieu;Longueur\r\n1;Pinus;A;3\r\n2\r\n");
    write(inRoot("decimal-trap.csv"), decimalTrapTable);
    write(inRoot("two-traps.csv"), twoTrapsTable);
    write(inRoot("escape-trap.csv"), escapeTrapTable);
    // An ordinary file, used below as if it were a folder so that creating the output fails with
    // ENOTDIR.
    write(inRoot("not-a-folder"), "");
    // No process opens this pipe for reading. Opening it for writing in blocking mode would hang,
    // so the row that uses it checks that the run does not wait.
    QCOMPARE(::mkfifo(QFile::encodeName(inRoot("pipe.csv")).constData(), 0600), 0);
    for (const calvane::testing::TrapTable& table : calvane::testing::trapTables())
        write(inRoot(QString::fromStdString(table.name) + ".csv"),
              QByteArray::fromStdString(table.bytes));
}

void RunTest::init() {
    m_form = new TForm1;
    // Column numbers count from 1: the species is in column 2 and the numbers start in column 4.
    // They are the settings behind the expected summaries above.
    m_form->SpinEdit1->setText(QStringLiteral("2"));
    m_form->SpinEdit2->setText(QStringLiteral("4"));
    m_form->show();
    // Mouse and key tests rely on the focus moving between controls, which requires an active
    // window.
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

// Runs after failed rows too, so a leftover out.csv cannot make the next row fail. Removing a file
// that does not exist just returns false.
void RunTest::cleanup() {
    delete m_form;
    QFile::remove(inRoot("out.csv"));
}

void RunTest::run_data() {
    // One answer per file dialog, in the order they open: a path confirms the dialog and nullopt
    // cancels it.
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QStringList>("seen");
    QTest::addColumn<QByteArray>("before");  // out.csv before the run; null when there is none
    QTest::addColumn<QByteArray>("written"); // out.csv after the run; null when there is none

    const QString table = inRoot("table.csv");
    const QString out = inRoot("out.csv");
    const QString missing = inRoot("missing.csv");
    const QString underFile = inRoot("not-a-folder/out.csv");
    const QString underNothing = inRoot("no-folder/out.csv");
    // Builds the expected text with the program's own message function, so a row states only the
    // path and the error number.
    const auto cannotCreate = [](const QString& path, int errorNumber) {
        return error(calvane::cannotCreateFileMessage(path.toStdString(), errorNumber));
    };
    // A default-constructed QByteArray is null, which differs from an empty one. run() uses that
    // difference to tell "no file" from "a file with nothing in it".
    const QByteArray none;
    const QByteArray old = "old";
    // The usual order of what is shown. Rows that cancel the save dialog expect the same list,
    // because the success box appears then as well.
    const QStringList succeeded{openDialog, notice, saveDialog, success};

    // Cancelling the first dialog ends the run at once: no notice, no error, and the existing
    // out.csv is untouched.
    QTest::newRow("open cancelled")
        << Answers{std::nullopt} << QStringList{openDialog} << old << old;
    QTest::newRow("saved") << Answers{table, out} << succeeded << none << goodSummary;
    QTest::newRow("saved over a file") << Answers{table, out} << succeeded << old << goodSummary;
    // The user gives "out" and the summary must be found in out.csv, so the extension is added
    // before the file is written.
    QTest::newRow("saved without extension")
        << Answers{table, inRoot("out")} << succeeded << none << goodSummary;
    QTest::newRow("save cancelled") << Answers{table, std::nullopt} << succeeded << none << none;
    QTest::newRow("saved with a trap")
        << Answers{inRoot("decimal-trap.csv"), out} << (succeeded + QStringList{decimalTrap})
        << none << decimalTrapSummary;
    // The warning concerns the table that was read, so it appears even though nothing is saved.
    QTest::newRow("escape sequence in a column name")
        << Answers{inRoot("escape-trap.csv"), std::nullopt} << (succeeded + QStringList{escapeTrap})
        << none << none;
    QTest::newRow("save cancelled with two traps")
        << Answers{inRoot("two-traps.csv"), std::nullopt} << (succeeded + QStringList{twoTraps})
        << none << none;
    // The window reads and writes Windows-1252 whatever code page calvane-cli was given.
    for (const calvane::testing::TrapTable& trap : calvane::testing::trapTables()) {
        // The same name selects the file that initTestCase() wrote and labels the row, so a
        // failure names its table.
        const QString name = QString::fromStdString(trap.name);
        QTest::addRow("trap table %s", qPrintable(name))
            << Answers{inRoot(name + ".csv"), std::nullopt}
            << (trap.window.empty() ? succeeded
                                    : succeeded + QStringList{QString::fromStdString(trap.window)})
            << none << none;
    }
    // The name was never written to the folder, so opening it gives ENOENT. The run stops before
    // the notice and the save dialog.
    QTest::newRow("input missing")
        << Answers{missing}
        << QStringList{openDialog,
                       error(calvane::cannotOpenFileMessage(missing.toStdString(), ENOENT))}
        << none << none;
    // The message counts from 0, so the missing column 2 is reported as index 1. The old out.csv
    // must survive, because the error comes before anything is written.
    QTest::newRow("data line without species")
        << Answers{inRoot("short.csv")}
        << QStringList{openDialog, error(calvane::listIndexOutOfBoundsMessage(1))} << old << old;
    QTest::newRow("output folder is a file")
        << Answers{table, underFile}
        << QStringList{openDialog, notice, saveDialog, cannotCreate(underFile, ENOTDIR)} << none
        << none;
    // Whatever the dialog was given, the table read is never replaced by its summary.
    QTest::newRow("saved over the table read")
        << Answers{out, out}
        << QStringList{openDialog, notice, saveDialog,
                       error(calvane::sameFileAsInputMessage(out.toStdString()))}
        << goodTable << goodTable;
    // The window stays responsive: a pipe that nobody reads is refused at once.
    const QString pipe = inRoot("pipe.csv");
    QTest::newRow("pipe nobody reads")
        << Answers{table, pipe}
        << QStringList{openDialog, notice, saveDialog,
                       error(calvane::noPipeReaderMessage(pipe.toStdString()))}
        << none << none;
    QTest::newRow("output folder missing")
        << Answers{table, underNothing}
        << QStringList{openDialog, notice, saveDialog, cannotCreate(underNothing, ENOENT)} << none
        << none;
}

// Puts out.csv in its starting state, performs one run, then compares the boxes shown and the file
// left behind.
void RunTest::run() {
    QFETCH(Answers, answers);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, written);
    if (!before.isNull())
        write(inRoot("out.csv"), before);
    // The answers must be ready before the click: the dialogs are modal, and the click returns
    // only when the run is over.
    ModalAnswerer user(answers);
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);

    QTEST(user.seen, "seen");
    QFile out(inRoot("out.csv"));
    // Checked in both directions: a file that should not be there fails the row just as a missing
    // one does.
    QCOMPARE(out.exists(), !written.isNull());
    if (!written.isNull()) {
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), written);
    }
    // A refused output path must leave nothing behind; in particular the missing folder is not
    // created for the user.
    QVERIFY(!QFileInfo::exists(inRoot("not-a-folder/out.csv")));
    QVERIFY(!QFileInfo::exists(inRoot("no-folder")));
    // The window is idle and ready again.
    QVERIFY(m_form->isEnabled());
    // A dialog left open would keep blocking the window, even though the form itself is enabled.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// Makes four runs on one form, since the paths are remembered by its dialogs. The braces end one
// set of answers before the next run starts.
void RunTest::dialogsOpenOnTheLastConfirmedPaths() {
    const QString table = inRoot("table.csv");
    const QString out = inRoot("out.csv");
    {
        ModalAnswerer user({table, out});
        m_form->Button1->click();
        QCOMPARE(user.shownFiles.size(), 2);
        // Before a first save the dialog proposes Output.csv; only the ending is compared, as the
        // folder is not fixed by this test.
        QVERIFY(user.shownFiles[1].endsWith(QStringLiteral("/Output.csv")));
    }
    {
        ModalAnswerer user({table, std::nullopt});
        m_form->Button1->click();
        // Both dialogs now open on the paths confirmed in the first run. Cancelling the save here
        // must not erase the second one.
        QCOMPARE(user.shownFiles, (QStringList{table, out}));
    }
    {
        // A failed run still remembers the input it was given.
        ModalAnswerer user({inRoot("short.csv")});
        m_form->Button1->click();
    }
    {
        ModalAnswerer user({std::nullopt});
        m_form->Button1->click();
        // The cancelled dialog is compared by what it showed when it opened, which is the input of
        // the failed run.
        QCOMPARE(user.shownFiles, QStringList{inRoot("short.csv")});
    }
    // Neither the cancelled save nor the two runs that never reached the save dialog changed the
    // remembered output.
    QCOMPARE(m_form->SaveDialog1->FileName(), out);
}

void RunTest::buttonKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("runs");
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    // The numeric keypad's Enter carries KeypadModifier, so a check for no modifiers at all would
    // wrongly reject it.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
    QTest::newRow("Alt+Enter") << int(Qt::Key_Return) << int(Qt::AltModifier) << false;
}

void RunTest::buttonKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, runs);
    // The button has the focus as soon as the window opens, so a user can start a run with Enter
    // straight away.
    QCOMPARE(QApplication::focusWidget(), m_form->Button1);
    // Cancelling the first dialog ends the run early; its appearance is enough to show that the
    // key pressed the button.
    ModalAnswerer user({std::nullopt});
    QTest::keyClick(m_form->Button1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(user.seen, runs ? QStringList{openDialog} : QStringList{});
}

void RunTest::boxLeftByClickingTheButtonIsClampedFirst() {
    // Column 1500 is taken as 1000, past the end of every line.
    QTest::mouseClick(m_form->SpinEdit1, Qt::LeftButton);
    // Set while the box has the focus, so the number stays at 1500 until the click on the button
    // takes the focus away.
    m_form->SpinEdit1->setText(QStringLiteral("1500"));
    ModalAnswerer user({inRoot("table.csv")});
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QCOMPARE(m_form->SpinEdit1->text(), QStringLiteral("1000"));
    // Column 1000 is index 999. Had the run started before the clamping, the message would have
    // named 1499.
    QCOMPARE(user.seen,
             (QStringList{openDialog, error(calvane::listIndexOutOfBoundsMessage(999))}));
}

// What the user does with the check box before pressing the button: each action toggles it.
enum class BoxAction { AltS, Click };

void RunTest::detailedStatisticsBox_data() {
    QTest::addColumn<QList<BoxAction>>("actions");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("left unticked") << QList<BoxAction>{} << goodSummary;
    const QByteArray detailedSummary =
        QByteArray::fromStdString(calvane::testing::pinusDetailedSummary());
    QTest::newRow("ticked with the mouse") << QList<BoxAction>{BoxAction::Click} << detailedSummary;
    QTest::newRow("ticked with Alt+S") << QList<BoxAction>{BoxAction::AltS} << detailedSummary;
    // Two toggles, one by each means, cancel out and must give the plain summary again.
    QTest::newRow("ticked and unticked")
        << QList<BoxAction>{BoxAction::AltS, BoxAction::Click} << goodSummary;
}

void RunTest::detailedStatisticsBox() {
    QFETCH(QList<BoxAction>, actions);
    QFETCH(QByteArray, written);
    bool ticked = false;
    // The expected states below are counted from an unticked box, so the starting point is checked
    // first.
    QVERIFY(!m_form->CheckBox1->isChecked());
    for (BoxAction action : actions) {
        // The key goes to the form and not to the check box, so it must work through the window's
        // shortcut.
        if (action == BoxAction::AltS)
            QTest::keyClick(m_form, Qt::Key_S, Qt::AltModifier);
        else
            QTest::mouseClick(m_form->CheckBox1, Qt::LeftButton);
        // An accelerator presses the box as a short click does, a moment later.
        ticked = !ticked;
        QTRY_COMPARE(m_form->CheckBox1->isChecked(), ticked);
    }
    ModalAnswerer user({inRoot("table.csv"), inRoot("out.csv")});
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    // The detailed statistics change only the file; the boxes shown stay the same.
    QCOMPARE(user.seen, (QStringList{openDialog, notice, saveDialog, success}));
    QFile out(inRoot("out.csv"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), written);
}

void RunTest::unreadableBoxGoesBackBeforeTheRun_data() {
    // The species box shows "2"; then the text is changed to one that reads as no integer.
    QTest::addColumn<QString>("text");
    // Chooses between two ways of settling the box: losing the focus, or the start of the run
    // while the box still has it.
    QTest::addColumn<bool>("focusStaysInTheBox");
    QTest::newRow("trailing separator, button clicked") << "2," << false;
    QTest::newRow("empty, button clicked") << "" << false;
    QTest::newRow("letters, button clicked") << "abc" << false;
    // The button pressed without taking the focus: the run settles the box itself.
    QTest::newRow("trailing separator, focus in the box") << "2," << true;
    QTest::newRow("empty, focus in the box") << "" << true;
}

void RunTest::unreadableBoxGoesBackBeforeTheRun() {
    QFETCH(QString, text);
    QFETCH(bool, focusStaysInTheBox);
    // Gives the box the focus. It holds the 2 set by init(), which is the number it must go back
    // to.
    QTest::mouseClick(m_form->SpinEdit1, Qt::LeftButton);
    m_form->SpinEdit1->setText(text);
    ModalAnswerer user({inRoot("table.csv"), inRoot("out.csv")});
    if (focusStaysInTheBox) {
        // click() triggers the button without moving the focus, so the clamping on leaving the box
        // does not take place.
        m_form->Button1->click();
    } else {
        // A simulated mouse press moves the focus to the button first, so the box has settled
        // before the run starts.
        QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    }
    // The run used column 2, the number the box shows.
    QCOMPARE(m_form->SpinEdit1->text(), QStringLiteral("2"));
    QCOMPARE(user.seen, (QStringList{openDialog, notice, saveDialog, success}));
    QFile out(inRoot("out.csv"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    // The matching summary shows that the run used column 2 and not just that the box displays it.
    QCOMPARE(out.readAll(), goodSummary);
}

QTEST_MAIN(RunTest)
#include "test_run.moc"
