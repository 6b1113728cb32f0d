// A whole run from the main window's button, with the real dialogs and message boxes answered
// as a user would: what the user is shown, in order, and what ends up on disk.

#include "modal_answerer.h"
#include "run_cases.h"
#include "run_texts.h"

#include "table/core/table_error.h"
#include "window/qt/file_dialog.h"
#include "window/qt/form1.h"
#include "window/qt/push_button.h"
#include "window/qt/spin_edit.h"
#include "window/run/format_settings.h"

#include "support/table_fixture.h"

#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIODevice>
#include <QIODeviceBase>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTestData>
#include <QWidget>
#include <Qt>
#include <QtTest>

// Lets a RunCase travel inside a QVariant, which the data table of run() needs; the macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(calvane::testing::RunCase)

namespace {

using namespace runTexts;
using Answers = QList<std::optional<QString>>;

// Kept as bytes, so that comparing it with a saved file also covers separators and line ends.
const QByteArray goodSummary = QByteArray::fromStdString(calvane::testing::runSummary);

QStringList qtTexts(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts)
        list.append(QString::fromStdString(text));
    return list;
}

} // namespace

// The folder and its input files are laid out once, while Qt Test calls init() and cleanup()
// around each test and each data row, so the window is new each time.
class RunTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void run_data();
    void run();
    void dialogsOpenOnTheLastConfirmedPaths();
    void saveDialogTypes_data();
    void saveDialogTypes();
    void buttonKeys_data();
    void buttonKeys();
    void boxLeftByClickingTheButtonIsClampedFirst();
    void detailedStatisticsBox_data();
    void detailedStatisticsBox();
    void unreadableBoxGoesBackBeforeTheRun_data();
    void unreadableBoxGoesBackBeforeTheRun();

  private:
    QString inRoot(const QString& name) const { return m_root.filePath(name); }

    // Shared by all the tests and deleted with this object; a test that leaves an extra file here
    // leaves it to the following ones.
    QTemporaryDir m_root;
    // Owned here, without a parent: made in init() and deleted in cleanup().
    TForm1* m_form = nullptr;
};

void RunTest::initTestCase() {
    // Qt's file dialog keeps its history in the user's settings; keep those out of the way.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_root.isValid());
    // A process-wide setting, fixed once before the first window exists.
    calvane::FormatSettings.decimalSeparator = U',';
    calvane::testing::writeRunFolder(QFile::encodeName(m_root.path()).toStdString());
}

void RunTest::init() {
    // A new window forgets the paths confirmed and the box ticked by the previous test.
    m_form = new TForm1;
    // Columns count from 1: the species is in column 2 and the measures start at column 4.
    m_form->SpinEdit1->setText(QStringLiteral("2"));
    m_form->SpinEdit2->setText(QStringLiteral("4"));
    m_form->show();
    // Without an active window there is no focus widget, and the tests of keys and focus depend on
    // one.
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void RunTest::cleanup() {
    delete m_form;
    // The next test must find no output of this one; when the file does not exist, the failed
    // removal is ignored.
    QFile::remove(inRoot("out.csv"));
}

void RunTest::run_data() {
    QTest::addColumn<calvane::testing::RunCase>("run");
    for (const calvane::testing::RunCase& run : calvane::testing::runCases())
        QTest::newRow(run.name.c_str()) << run;
}

void RunTest::run() {
    QFETCH(calvane::testing::RunCase, run);
    const std::string folder = QFile::encodeName(m_root.path()).toStdString();
    // Gives the run an existing output file to meet; otherwise there is none, since cleanup()
    // removed it.
    if (run.before)
        write(inRoot("out.csv"), QByteArray::fromStdString(*run.before));
    Answers answers;
    // A missing name stays missing: it stands for a dialog left without choosing a file.
    for (const std::optional<std::string>& name : run.answers)
        answers.append(
            name ? std::optional(QString::fromStdString(calvane::testing::pathIn(folder, *name)))
                 : std::nullopt);
    m_form->SpinEdit1->setText(QString::number(run.speciesColumn));
    m_form->SpinEdit2->setText(QString::number(run.firstMeasureColumn));
    // Must exist before the click, which opens modal windows and comes back once they have been
    // answered.
    ModalAnswerer user(answers);
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);

    QCOMPARE(user.seen, qtTexts(calvane::testing::expectedSeen(run, folder)));
    QFile out(inRoot("out.csv"));
    // Existence is compared as well as content, so a case that starts with a file and must leave
    // it alone has to give the old bytes as written.
    QCOMPARE(out.exists(), run.written.has_value());
    if (run.written) {
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), QByteArray::fromStdString(*run.written));
    }
    // Checked for all cases: a run must not create what is missing on the way to an output path.
    QVERIFY(!QFileInfo::exists(inRoot("not-a-folder/out.csv")));
    QVERIFY(!QFileInfo::exists(inRoot("no-folder")));
    // The window is idle and ready again.
    QVERIFY(m_form->isEnabled());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void RunTest::dialogsOpenOnTheLastConfirmedPaths() {
    const QString table = inRoot("table.csv");
    const QString out = inRoot("out.csv");
    {
        ModalAnswerer user({table, out});
        m_form->Button1->click();
        QCOMPARE(user.shownFiles.size(), 2);
        // No output has been confirmed yet, so the dialog proposes its default name; the folder
        // before it is left open.
        QVERIFY(user.shownFiles[1].endsWith(QStringLiteral("/Output.csv")));
    }
    {
        ModalAnswerer user({table, std::nullopt});
        m_form->Button1->click();
        // Both dialogs now start from the first run's paths, the save dialog too although it is
        // then cancelled.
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
        QCOMPARE(user.shownFiles, QStringList{inRoot("short.csv")});
    }
    // Neither the cancelled save nor the failed run replaced the output confirmed in the first
    // block.
    QCOMPARE(m_form->SaveDialog1->FileName(), out);
}

void RunTest::saveDialogTypes_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QByteArray>("start");
    // An empty type leaves the dialog's filter as it is, and the first 20 bytes are enough to
    // recognise the summary.
    QTest::newRow("csv") << QString() << "out"
                         << "out.csv" << goodSummary.left(20);
    // Both workbook formats are ZIP archives, which start with these four bytes.
    QTest::newRow("xlsx") << "Classeur Excel (*.xlsx)"
                          << "out"
                          << "out.xlsx" << QByteArray("PK\x03\x04", 4);
    // The chosen type wins over the typed extension: out.csv becomes out.ods, not out.ods.csv or a
    // CSV file.
    QTest::newRow("ods over csv") << "Classeur OpenDocument (*.ods)"
                                  << "out.csv"
                                  << "out.ods" << QByteArray("PK\x03\x04", 4);
}

void RunTest::saveDialogTypes() {
    QFETCH(QString, type);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(QByteArray, start);
    ModalAnswerer user({inRoot("table.csv"), inRoot(typed)});
    QStringList types;
    QString chosenAtFirst;
    // Called for the other modal windows too, hence the test on type and name. The filter has to
    // change while the dialog is still open, before its answer is confirmed.
    user.inspect = [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr || dialog->objectName() != QLatin1String("SaveDialog1"))
            return;
        types = dialog->nameFilters();
        // Read before selectNameFilter(), so that it holds the type offered by default.
        chosenAtFirst = dialog->selectedNameFilter();
        if (!type.isEmpty())
            dialog->selectNameFilter(type);
    };
    m_form->Button1->click();
    QCOMPARE(types, (QStringList{"Fichier CSV (*.csv)", "Classeur Excel (*.xlsx)",
                                 "Classeur OpenDocument (*.ods)"}));
    QCOMPARE(chosenAtFirst, QStringLiteral("Fichier CSV (*.csv)"));
    QFile out(inRoot(saved));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.read(start.size()), start);
    out.close();
    // cleanup() removes out.csv but knows nothing of out.xlsx or out.ods.
    QFile::remove(inRoot(saved));
    // The name the file took is the one the dialog shows the next time.
    QCOMPARE(m_form->SaveDialog1->FileName(), inRoot(saved));
}

void RunTest::buttonKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("runs");
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    // The keypad key has its own code and comes with a modifier, which must not count like Shift,
    // Ctrl or Alt below.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
    QTest::newRow("Alt+Enter") << int(Qt::Key_Return) << int(Qt::AltModifier) << false;
}

void RunTest::buttonKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, runs);
    // The keys reach the button without a click or Tab because it has the focus when the window
    // opens.
    QCOMPARE(QApplication::focusWidget(), m_form->Button1);
    // Cancelling the first dialog ends the run at once, so one recorded entry means that the key
    // started it and none that it did not.
    ModalAnswerer user({std::nullopt});
    QTest::keyClick(m_form->Button1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(user.seen, runs ? QStringList{openDialog} : QStringList{});
}

void RunTest::boxLeftByClickingTheButtonIsClampedFirst() {
    // Column 1500 is taken as 1000, past the end of every line.
    QTest::mouseClick(m_form->SpinEdit1, Qt::LeftButton);
    m_form->SpinEdit1->setText(QStringLiteral("1500"));
    ModalAnswerer user({inRoot("table.csv")});
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QCOMPARE(m_form->SpinEdit1->text(), QStringLiteral("1000"));
    // The list index is the column less one: 1500 is clamped to 1000, which asks for index 999 in
    // a line of 5 columns.
    QCOMPARE(user.seen,
             (QStringList{openDialog, error(calvane::listIndexOutOfBoundsMessage(999) +
                                            "\rligne 2 : la colonne 1000 de l'espèce est "
                                            "demandée, la ligne a 5 colonnes")}));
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
    // Two toggles cancel out, so the plain summary is expected again.
    QTest::newRow("ticked and unticked")
        << QList<BoxAction>{BoxAction::AltS, BoxAction::Click} << goodSummary;
}

void RunTest::detailedStatisticsBox() {
    QFETCH(QList<BoxAction>, actions);
    QFETCH(QByteArray, written);
    bool ticked = false;
    QVERIFY(!m_form->CheckBox1->isChecked());
    for (BoxAction action : actions) {
        // The key goes to the window, not to the box, so the shortcut itself has to find the box.
        if (action == BoxAction::AltS)
            QTest::keyClick(m_form, Qt::Key_S, Qt::AltModifier);
        else
            QTest::mouseClick(m_form->CheckBox1, Qt::LeftButton);
        // An accelerator presses the box as a short click does, a moment later.
        ticked = !ticked;
        // Waits for the delayed release; otherwise the next action could arrive while the box is
        // still pressed.
        QTRY_COMPARE(m_form->CheckBox1->isChecked(), ticked);
    }
    ModalAnswerer user({inRoot("table.csv"), inRoot("out.csv")});
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QCOMPARE(user.seen, (QStringList{openDialog, notice, saveDialog, success}));
    QFile out(inRoot("out.csv"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), written);
}

void RunTest::unreadableBoxGoesBackBeforeTheRun_data() {
    // The species box shows "2"; then the text is changed to one that reads as no integer.
    QTest::addColumn<QString>("text");
    // Tells which of two paths restores the number: the box losing the focus, or the run itself.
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
    QTest::mouseClick(m_form->SpinEdit1, Qt::LeftButton);
    m_form->SpinEdit1->setText(text);
    ModalAnswerer user({inRoot("table.csv"), inRoot("out.csv")});
    if (focusStaysInTheBox) {
        // Unlike a mouse click, click() does not move the focus, so the box still holds the
        // unreadable text when the run starts.
        m_form->Button1->click();
    } else {
        QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    }
    // The run used column 2, the number the box shows.
    QCOMPARE(m_form->SpinEdit1->text(), QStringLiteral("2"));
    QCOMPARE(user.seen, (QStringList{openDialog, notice, saveDialog, success}));
    QFile out(inRoot("out.csv"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    // Matching the usual summary shows that column 2 was really used, not just displayed again.
    QCOMPARE(out.readAll(), goodSummary);
}

// Creates the QApplication before the test object, then runs the private slots in the order they
// are declared.
QTEST_MAIN(RunTest)
#include "run_test.moc"
#include "table/table_options.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>
