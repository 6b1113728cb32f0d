// The second button's run with the real dialogs, message boxes and results window, answered as a
// user would: what the window shows, what « Enregistrer… » writes beside what the first button's
// run writes, and that closing it writes nothing.

#include "modal_answerer.h"
#include "run_cases.h"
#include "run_texts.h"

#include "chart/chart_drawing.h"
#include "window/qt/chart_painter.h"
#include "window/qt/form1.h"
#include "window/qt/push_button.h"
#include "window/qt/results_window.h"
#include "window/qt/spin_edit.h"
#include "window/run/format_settings.h"

#include "cli/run_cli.h"
#include "support/file_bytes.h"
#include "support/user_files.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QIODeviceBase>
#include <QLabel>
#include <QList>
#include <QListWidget>
#include <QMessageLogContext>
#include <QObject>
#include <QPushButton>
#include <QRect>
#include <QSpinBox>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTestData>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVariant>
#include <QWidget>
#include <Qt>
#include <QtTest>

#include <cstddef>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace runTexts;

// The objectName by which ModalAnswerer knows the window and plays windowActions on it; it also
// stands for the window in its list of what was seen.
const QString resultsWindow = QStringLiteral("ResultsWindow");

// The actions receive a plain QWidget. A wrong type ends the whole program with qFatal, since
// QVERIFY returns without a value and cannot be used in a function that has a result.
calvane::ResultsWindow* results(QWidget* window) {
    auto* shown = qobject_cast<calvane::ResultsWindow*>(window);
    if (shown == nullptr)
        qFatal("not the results window");
    return shown;
}

// A file that cannot be opened and an empty file both give an empty array, so a comparison of two
// results needs a check that one of them holds something.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// One text per column of the table, such as "4 = bill_depth_mm | mesure | ✓". A column without a
// role keeps the separator with nothing after it, and only the tick of the first tree column is
// told, not the grouping tick of the third.
QStringList columnTexts(const QTreeWidget* columns) {
    QStringList texts;
    for (int row = 0; row < columns->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = columns->topLevelItem(row);
        texts << item->text(0) + QStringLiteral(" | ") + item->text(1) +
                     (item->checkState(0) == Qt::Checked ? QStringLiteral(" | ✓") : QString());
    }
    return texts;
}

// Has the signature of a window action, so it can be put in windowActions as it is. The dialogs
// that the click opens are answered by the same ModalAnswerer, which leaves the results window
// itself alone until the action has returned.
void pressSave(QWidget* window) {
    results(window)->saveButton()->click();
}

} // namespace

// Each test, and each row of a test with data, gets a new main form from init(), while the folder
// of inputs lasts for the whole class. The checks on the results window run inside the actions
// given to ModalAnswerer, because the window is up only while the click on Button2 lasts.
class ResultsWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void savesWhatTheFirstButtonSaves_data();
    void savesWhatTheFirstButtonSaves();
    void closingWritesNothing_data();
    void closingWritesNothing();
    void showsTheTableTheColumnsAndTheWarnings();
    void recomputesWithTheChoicesChanged();
    void altAPressesTheSecondButton();
    void groupsByTheColumnsTickedAndReadsQuantilesAsAsked();
    void listsTheSuspiciousValuesWithTheirLines();
    void pagesTheBoxPlotsOfManySpecies();
    void recomputesAndSavesAnotherSheetOfTheWorkbook();

  private:
    QString inRoot(const QString& name) const { return m_root.filePath(name); }
    // Sets the main form as the first run starts from.
    void choose(int species, int firstMeasure, bool detailed);

    // Shared by all the tests and removed with the object. Inputs that a test writes here stay for
    // the tests after it, so they need names of their own.
    QTemporaryDir m_root;
    TForm1* m_form = nullptr;
};

// Test mode sends the standard paths to a place apart from the user's own settings. The decimal
// comma is a global setting that the inputs and the expected figures, such as "4,9", both rely on.
void ResultsWindowTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_root.isValid());
    calvane::FormatSettings.decimalSeparator = U',';
    // Fills the folder with the tables that the tests open without writing them first, table.csv
    // among them.
    calvane::testing::writeRunFolder(QFile::encodeName(m_root.path()).toStdString());
}

void ResultsWindowTest::init() {
    m_form = new TForm1;
    m_form->show();
    // Key presses such as Alt+A need an active window to find their shortcut.
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

// Called after a failed test too. Without the removals, a file left by one row could pass for the
// output of the next.
void ResultsWindowTest::cleanup() {
    delete m_form;
    QFile::remove(inRoot("out.csv"));
    QFile::remove(inRoot("seen.csv"));
}

// Columns are numbered from 1: choose(2, 4, false) groups by the second column and measures from
// the fourth on. Called before the button is clicked, since the run starts from what these boxes
// hold.
void ResultsWindowTest::choose(int species, int firstMeasure, bool detailed) {
    m_form->SpinEdit1->setText(QString::number(species));
    m_form->SpinEdit2->setText(QString::number(firstMeasure));
    m_form->CheckBox1->setChecked(detailed);
}

void ResultsWindowTest::savesWhatTheFirstButtonSaves_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("species");
    QTest::addColumn<int>("firstMeasure");
    QTest::addColumn<bool>("detailed");
    QTest::newRow("three rows") << "table.csv" << 2 << 4 << false;
    QTest::newRow("every statistic") << "table.csv" << 2 << 4 << true;
    // A real table with its warnings: decimal points read under the decimal comma.
    QTest::newRow("penguins") << "penguins-point-virgule.csv" << 1 << 3 << true;
    QTest::newRow("lost characters") << "two-traps.csv" << 2 << 4 << false;
}

// Runs the same table with the same choices through both buttons and compares the files byte for
// byte, so that the first button's output serves as the expected one.
void ResultsWindowTest::savesWhatTheFirstButtonSaves() {
    QFETCH(QString, table);
    QFETCH(int, species);
    QFETCH(int, firstMeasure);
    QFETCH(bool, detailed);
    choose(species, firstMeasure, detailed);
    {
        // The block ends this user before the next one is made: two of them alive together would
        // both poll and compete to answer the same dialogs.
        ModalAnswerer user({inRoot(table), inRoot("out.csv")});
        m_form->Button1->click();
    }
    const QByteArray saved = bytesOf(inRoot("out.csv"));
    // Two files that are both missing would compare equal below.
    QVERIFY(!saved.isEmpty());

    ModalAnswerer user({inRoot(table), inRoot("seen.csv")});
    user.windowActions = {pressSave};
    m_form->Button2->click();

    // The window is noted once for each action taken and once more when it is closed for want of
    // another: one action, two entries.
    QCOMPARE(user.seen,
             (QStringList{openDialog, resultsWindow, saveDialog, success, resultsWindow}));
    QCOMPARE(bytesOf(inRoot("seen.csv")), saved);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(m_form->isEnabled());
}

void ResultsWindowTest::closingWritesNothing_data() {
    QTest::addColumn<std::function<void(QWidget*)>>("close");
    // The lambda is wrapped in std::function because the type streamed into a row must be exactly
    // that of the column.
    QTest::newRow("Escape") << std::function<void(QWidget*)>(
        [](QWidget* window) { QTest::keyClick(window, Qt::Key_Escape); });
    QTest::newRow("Fermer") << std::function<void(QWidget*)>(
        [](QWidget* window) { results(window)->closeButton()->click(); });
    QTest::newRow("save cancelled, then Escape") << std::function<void(QWidget*)>(pressSave);
}

// The row's action comes first, then Escape. For "Escape" and "Fermer" the window is already gone
// and the second action is never played; for the save row, the empty answer cancels the file
// dialog and Escape then closes the window.
void ResultsWindowTest::closingWritesNothing() {
    QFETCH(std::function<void(QWidget*)>, close);
    choose(2, 4, false);
    ModalAnswerer user({inRoot("table.csv"), std::nullopt});
    user.windowActions = {close, [](QWidget* window) { QTest::keyClick(window, Qt::Key_Escape); }};
    m_form->Button2->click();

    // Only the first two entries are common to the rows, as the save row goes on with the save
    // dialog and the window again.
    QCOMPARE(user.seen.mid(0, 2), (QStringList{openDialog, resultsWindow}));
    QVERIFY(!QFileInfo::exists(inRoot("out.csv")));
    QVERIFY(!QFileInfo::exists(inRoot("Output.csv")));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void ResultsWindowTest::showsTheTableTheColumnsAndTheWarnings() {
    choose(1, 3, false);
    ModalAnswerer user({inRoot("penguins-point-virgule.csv")});
    // A check that fails in here leaves the action only. The test is still marked as failed, and
    // the window is then closed as usual, so the run does not hang.
    user.windowActions = {[](QWidget* window) {
        calvane::ResultsWindow* shown = results(window);
        QVERIFY(shown->windowTitle().startsWith(QStringLiteral("Résumé")));
        QVERIFY(shown->windowTitle().endsWith(QStringLiteral("penguins-point-virgule.csv")));
        // Three species, three rows each, the six measures from column 3 on.
        const QAbstractItemModel* model = shown->table()->model();
        QCOMPARE(model->rowCount(), 9);
        QCOMPARE(model->columnCount(), 6);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("bill_length_mm"));
        // Row 4 is 1 × 3 + 1: the second species, and the second of its three rows, minimum,
        // maximum and mean.
        QCOMPARE(model->headerData(4, Qt::Vertical).toString(), QStringLiteral("Gentoo (Maximum)"));
        // Whole numbers read under the decimal comma; 39.1 does not.
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("172"));
        QCOMPARE(model->index(1, 3).data().toString(), QStringLiteral("4775"));
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("34"));
        // The second column lies between the species and the first measure, so it has no role and
        // no tick. From column 3 on, each column is a measure, "sex" included, whatever it holds.
        QCOMPARE(columnTexts(shown->columns()),
                 (QStringList{"1 = species | espèce", "2 = island | ",
                              "3 = bill_length_mm | mesure | ✓", "4 = bill_depth_mm | mesure | ✓",
                              "5 = flipper_length_mm | mesure | ✓", "6 = body_mass_g | mesure | ✓",
                              "7 = sex | mesure | ✓", "8 = year | mesure | ✓"}));
        QCOMPARE(shown->speciesColumn()->currentText(), QStringLiteral("1 = species"));
        // A text table has no sheets to list.
        QVERIFY(!shown->sheet()->isVisibleTo(shown));
        // Also guards the reading of the first item on the next line.
        QVERIFY(shown->warnings()->count() >= 1);
        QVERIFY(shown->warnings()->item(0)->text().startsWith(QStringLiteral("Attention : ")));
        // The ampersand marks the letter of the tab's shortcut and is part of the text that Qt
        // returns.
        QCOMPARE(shown->tabs()->tabText(1),
                 QStringLiteral("A&vertissements (%1)").arg(shown->warnings()->count()));
    }};
    m_form->Button2->click();
    QCOMPARE(user.seen, (QStringList{openDialog, resultsWindow, resultsWindow}));
}

// The first action changes the choices and recomputes, the second saves, so the file must follow
// the new choices and not those the window opened with.
void ResultsWindowTest::recomputesWithTheChoicesChanged() {
    choose(2, 4, false);
    ModalAnswerer user({inRoot("table.csv"), inRoot("out.csv")});
    user.windowActions = {[](QWidget* window) {
                              calvane::ResultsWindow* shown = results(window);
                              // Longueur off, the count on.
                              shown->columns()->topLevelItem(3)->setCheckState(0, Qt::Unchecked);
                              // The statistics are listed in the order of the rows: 0 to 2 are the
                              // minimum, maximum and mean, 3 is the count.
                              shown->statistics()->item(3)->setCheckState(Qt::Checked);
                              shown->recomputeButton()->click();
                              // One species with four statistics makes four rows, and one of the
                              // two measures is left. Row 3 is therefore the count.
                              QCOMPARE(shown->table()->model()->rowCount(), 4);
                              QCOMPARE(shown->table()->model()->columnCount(), 1);
                              QCOMPARE(shown->table()->model()->index(3, 0).data().toString(),
                                       QStringLiteral("1"));
                          },
                          pressSave};
    m_form->Button2->click();
    // Two actions, so three entries for the window, with the dialogs of the save before the last.
    QCOMPARE(user.seen, (QStringList{openDialog, resultsWindow, resultsWindow, saveDialog, success,
                                     resultsWindow}));
    QCOMPARE(bytesOf(inRoot("out.csv")), QByteArray("Espece;\"Largeur aile\"\r\n"
                                                    "\"Pinus (Minimum)\";2\r\n"
                                                    "\"Pinus (Maximum)\";2\r\n"
                                                    "\"Pinus (Moyenne)\";2\r\n"
                                                    "\"Pinus (Effectif)\";1\r\n"));
    // The main form's boxes keep what they showed.
    QCOMPARE(m_form->SpinEdit1->text(), QStringLiteral("2"));
    QCOMPARE(m_form->SpinEdit2->text(), QStringLiteral("4"));
}

// The underlined letter of the button's text is what makes Alt+A work. The empty answer cancels
// the file dialog, so the run stops there and no results window shows.
void ResultsWindowTest::altAPressesTheSecondButton() {
    QCOMPARE(m_form->Button2->text(), QStringLiteral("&Aperçu du résumé…"));
    QVERIFY(!m_form->Button2->geometry().intersects(m_form->Button1->geometry()));
    QVERIFY(m_form->rect().contains(m_form->Button2->geometry()));
    ModalAnswerer user({std::nullopt});
    QTest::keyClick(m_form, Qt::Key_A, Qt::AltModifier);
    // Qt presses a button by its shortcut with animateClick(), which lets it go a moment later, so
    // the dialog may open after keyClick has returned. The macro keeps events running until it has
    // been seen.
    QTRY_COMPARE(user.seen, QStringList{openDialog});
}

// A wing of 720 mm among 72,0: a typing slip that the mean hides and the list shows, on its line.
void ResultsWindowTest::listsTheSuspiciousValuesWithTheirLines() {
    write(inRoot("slip.csv"), "Id;Espèce;Lieu;Aile (mm);Masse (g)\r\n"
                              "1;Pinson;A;72,0;21\r\n"
                              "2;Pinson;A;71,5;22\r\n"
                              "3;Mésange;B;60,2;11\r\n"
                              "4;Pinson;B;73,1;21\r\n"
                              "5;Pinson;C;720;22\r\n"
                              "6;Pinson;C;72,4;20\r\n"
                              "7;Pinson;C;70,9;21\r\n");
    choose(2, 4, false);
    ModalAnswerer user({inRoot("slip.csv")});
    user.windowActions = {[](QWidget* window) {
        calvane::ResultsWindow* shown = results(window);
        // The line numbers may come after the window is up, so this waits for them with events
        // running. ModalAnswerer goes on polling meanwhile, but does not close the window, whose
        // action is still being played.
        QTRY_VERIFY(shown->valueLinesFound());
        QCOMPARE(shown->valuesHeading()->text(),
                 QStringLiteral("1 valeur suspecte, dont 1 très éloignée"));
        QCOMPARE(shown->values()->topLevelItemCount(), 1);
        const QTreeWidgetItem* value = shown->values()->topLevelItem(0);
        QCOMPARE(value->text(0), QStringLiteral("6"));
        QCOMPARE(value->text(1), QStringLiteral("4 = Aile (mm)"));
        QCOMPARE(value->text(2), QStringLiteral("Pinson"));
        QCOMPARE(value->text(3), QStringLiteral("720"));
        // Only the presence of a text is checked here, not its wording.
        QVERIFY(!value->text(4).isEmpty());
        QCOMPARE(value->text(5), QStringLiteral("très éloignée"));
        // One page a measure, each box named by its species and measure.
        QCOMPARE(shown->plotPage()->maximum(), 2);
        QCOMPARE(shown->plotPage()->value(), 1);
        QCOMPARE(QString::fromStdString(shown->plot()->page().title), QStringLiteral("Aile (mm)"));
        QVERIFY(shown->plot()->width() > 0 && shown->plot()->height() > 0);
        // A page is a list of shapes of several kinds, of which only the boxes count here.
        int boxes = 0;
        for (const calvane::chart::Shape& shape : shown->plot()->page().shapes)
            if (const auto* box = std::get_if<calvane::chart::Box>(&shape)) {
                ++boxes;
                QVERIFY(box->figures.measure == "Aile (mm)");
                if (box->figures.species == "Pinson") {
                    QCOMPARE(box->figures.maximum, std::string("720"));
                    // The suspicious value is the box's single separate point, and it still counts
                    // as the maximum among the figures.
                    QCOMPARE(box->points.size(), std::size_t{1});
                }
            }
        // One box for Pinson and one for Mésange, which has a single value.
        QCOMPARE(boxes, 2);
        shown->plotPage()->setValue(2);
        QCOMPARE(QString::fromStdString(shown->plot()->page().title), QStringLiteral("Masse (g)"));
    }};
    m_form->Button2->click();
    QCOMPARE(user.seen, (QStringList{openDialog, resultsWindow, resultsWindow}));
}

// Each of the 100 lines has a species of its own, S0 to S99, so each of the two measures needs 100
// boxes: pages of 40, 40 and 20. Pages 1 to 3 show "mesure" and pages 4 to 6 show "autre".
void ResultsWindowTest::pagesTheBoxPlotsOfManySpecies() {
    QByteArray table = "n;espece;mesure;autre\r\n";
    for (int number = 0; number < 100; ++number)
        table += QByteArray::number(number) + ";S" + QByteArray::number(number) + ";" +
                 QByteArray::number(number % 7) + ";" + QByteArray::number(number % 5) + "\r\n";
    write(inRoot("many.csv"), table);
    choose(2, 3, false);
    ModalAnswerer user({inRoot("many.csv")});
    user.windowActions = {[](QWidget* window) {
        calvane::ResultsWindow* shown = results(window);
        // 100 species in pages of 40 boxes: three pages a measure, none squeezed.
        QCOMPARE(shown->plotPage()->maximum(), 6);
        // Page 3 holds 20 boxes against the 40 of page 1. A narrower plot there shows that the
        // width follows the number of boxes.
        const int firstWidth = shown->plot()->width();
        shown->plotPage()->setValue(3);
        QVERIFY(shown->plot()->width() < firstWidth);
        // Only the start is compared, since a measure spread over several pages may have more in
        // its title than its name.
        QCOMPARE(QString::fromStdString(shown->plot()->page().title)
                     .startsWith(QStringLiteral("mesure")),
                 true);
        shown->plotPage()->setValue(4);
        QVERIFY(QString::fromStdString(shown->plot()->page().title)
                    .startsWith(QStringLiteral("autre")));
    }};
    m_form->Button2->click();
    QCOMPARE(user.seen, (QStringList{openDialog, resultsWindow, resultsWindow}));
}

void ResultsWindowTest::groupsByTheColumnsTickedAndReadsQuantilesAsAsked() {
    choose(2, 4, false);
    ModalAnswerer user({inRoot("table.csv")});
    user.windowActions = {[](QWidget* window) {
        calvane::ResultsWindow* shown = results(window);
        // Taxon and Lieu group the lines; the median alone, by the inverse distribution (type 1).
        shown->columns()->topLevelItem(1)->setCheckState(2, Qt::Checked);
        // The third tree column holds the grouping ticks; the first holds those of the measures.
        shown->columns()->topLevelItem(2)->setCheckState(2, Qt::Checked);
        // Row 5 is the median. The other statistics are unticked so that each group gives a single
        // row.
        for (int row = 0; row < shown->statistics()->count(); ++row)
            shown->statistics()->item(row)->setCheckState(row == 5 ? Qt::Checked : Qt::Unchecked);
        shown->quantileType()->setCurrentIndex(0);
        shown->recomputeButton()->click();
        // Asked for after the recompute, so that the checks read the new results even if the
        // window has replaced its model.
        const QAbstractItemModel* model = shown->table()->model();
        // Two groups with one statistic each. Grouped by Taxon alone, the same table has one
        // species, so the second row comes from Lieu.
        QCOMPARE(model->rowCount(), 2);
        // Type 1 takes a value of the sample as it is: of 4 and 6 it gives 4, where the usual
        // median gives 5.
        QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("4,9"));
        // The window must still show the choices that the results were computed with: the role is
        // now that of a group, and the tick and the quantile type stay.
        QCOMPARE(shown->columns()->topLevelItem(1)->text(1), QStringLiteral("groupe"));
        QCOMPARE(shown->columns()->topLevelItem(2)->checkState(2), Qt::Checked);
        QCOMPARE(shown->quantileType()->currentText(), QStringLiteral("1"));
    }};
    m_form->Button2->click();
    QCOMPARE(user.seen, (QStringList{openDialog, resultsWindow, resultsWindow}));
}

// The sheets listed, the first read; the second picked, recomputed and saved writes what the
// command line writes of that sheet.
void ResultsWindowTest::recomputesAndSavesAnotherSheetOfTheWorkbook() {
    const QString workbook = inRoot(QStringLiteral("relevés.ods"));
    const std::string workbookPath = QFile::encodeName(workbook).toStdString();
    calvane::testing::writeBytes(workbookPath, calvane::testing::userFile("releves-calc.ods"));
    const std::string cliOutput = QFile::encodeName(inRoot("out.csv")).toStdString();
    // The same choices as those made in the window below: species in column 1, measures from
    // column 3, second sheet. The option counts sheets from 1, while the window's list counts from
    // 0 and is set to 1.
    const std::vector<std::string> args = {"-q", "--sheet", "2",  "-s",      "1",
                                           "-m", "3",       "-o", cliOutput, workbookPath};
    std::ostringstream out;
    std::ostringstream err;
    QCOMPARE(calvane::runCli(args, calvane::FormatSettings, out, err), 0);
    // Read before the window's run, which saves to another name, so the two outputs cannot be
    // mixed up.
    const QByteArray fromCli = bytesOf(inRoot("out.csv"));
    // The "ê" is the single byte EA, so the file is not in UTF-8. The check also makes sure that
    // the expected output holds data before it is compared.
    QVERIFY(fromCli.contains("Fr\xEAne"));

    choose(1, 3, false);
    ModalAnswerer user({workbook, inRoot("seen.csv")});
    user.windowActions = {[](QWidget* window) {
        calvane::ResultsWindow* shown = results(window);
        QVERIFY(shown->sheet()->isVisibleTo(shown));
        QCOMPARE(shown->sheet()->count(), 2);
        QCOMPARE(shown->sheet()->currentText(), QStringLiteral("Relevés"));
        shown->sheet()->setCurrentIndex(1);
        shown->recomputeButton()->click();
        QCOMPARE(shown->sheet()->currentText(), QStringLiteral("Notes"));
        // A species of the second sheet heads the table, so the recompute has read that sheet and
        // not just changed the list.
        QCOMPARE(shown->table()->model()->headerData(0, Qt::Vertical).toString(),
                 QStringLiteral("Hêtre (Minimum)"));
        // Saved within the same action, hence two entries for the window below and not three.
        pressSave(window);
    }};
    m_form->Button2->click();
    QCOMPARE(user.seen,
             (QStringList{openDialog, resultsWindow, saveDialog, success, resultsWindow}));
    QCOMPARE(bytesOf(inRoot("seen.csv")), fromCli);
}

// Makes the QApplication that the widgets need, then runs the private slots as tests in the order
// of their declaration, those ending in _data serving as the source of rows for the test they are
// named after.
QTEST_MAIN(ResultsWindowTest)
#include "results_window_test.moc"
#include "table/table_options.h"
