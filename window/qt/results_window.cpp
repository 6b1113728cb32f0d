/*
 * Shows one summary in a window where the user can change its choices, recompute it and save it.
 * The constructor builds the widgets and showResults fills them from m_results; recompute reads
 * them back into choices, swaps in the new results and fills the widgets again. m_rows and
 * m_valueLines work on parts of m_results, so they are replaced or stopped before the old results
 * go. A second reading in the background looks for the lines of the suspicious values, and its end
 * returns through the event queue to valueLinesEnded.
 */
#include "window/qt/results_window.h"

#include "chart/box_plot_layout.h"
#include "chart/chart_drawing.h"
#include "table/core/field_list.h"
#include "table/outliers/suspicious_values.h"
#include "table/run_audit.h"
#include "table/statistics/quantile_position.h"
#include "table/statistics/statistic.h"
#include "table/summary/outlier_report.h"
#include "table/summary/row_label.h"
#include "window/qt/chart_painter.h"
#include "window/qt/results_model.h"
#include "window/run/background_value_lines.h"
#include "window/run/column_list.h"
#include "window/run/run_flow.h"
#include "window/run/summary_choices.h"
#include "window/run/value_list.h"
#include "window/run/warning_advice.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QList>
#include <QListWidget>
#include <QListWidgetItem>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>
#include <Qt>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ranges>
#include <string>
#include <utility>
#include <vector>

namespace calvane {

namespace {

template <class Widget> Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1StringView(name));
    return widget;
}

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// The columns list's item data: the column's number.
constexpr int numberRole = Qt::UserRole;

// Boxes of one page of a box plot: a screen's width of them, however many species there are.
constexpr std::size_t boxesPerPage = 40;

} // namespace

ResultsWindow::ResultsWindow(TForm1& form, std::unique_ptr<SummaryResults> results)
    : QDialog(&form), m_front(form, this), m_results(std::move(results)) {
    setObjectName(QStringLiteral("ResultsWindow"));
    setSizeGripEnabled(true);
    resize(960, 680);

    // Widgets made without a parent get one when a layout, a tab or the splitter takes them in,
    // and are then deleted with it.
    auto* choices = new QWidget;
    auto* choicesLayout = new QVBoxLayout(choices);
    choicesLayout->setContentsMargins(0, 0, 0, 0);
    // The label and the box share a widget of their own, so that one setVisible hides both when
    // there are no sheets.
    m_sheetChoice = new QWidget;
    auto* sheetLayout = new QVBoxLayout(m_sheetChoice);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    m_sheet = named(new QComboBox, "Sheet");
    auto* sheetLabel = new QLabel(QStringLiteral("&Feuille du classeur :"));
    // The buddy is what gets the focus when the label's underlined letter is pressed.
    sheetLabel->setBuddy(m_sheet);
    sheetLayout->addWidget(sheetLabel);
    sheetLayout->addWidget(m_sheet);
    m_speciesColumn = named(new QComboBox, "SpeciesColumn");
    auto* speciesLabel = new QLabel(QStringLiteral("Colonne de l'es&pèce :"));
    speciesLabel->setBuddy(m_speciesColumn);
    m_columns = named(new QTreeWidget, "Columns");
    m_columns->setHeaderLabels(
        {QStringLiteral("Colonne"), QStringLiteral("Rôle"), QStringLiteral("Groupe")});
    m_columns->setRootIsDecorated(false);
    m_columns->setUniformRowHeights(true);
    auto* columnsLabel = new QLabel(
        QStringLiteral("Colonnes de l'en-tête (cochées : &mesures ; groupe : deux ou plus "
                       "regroupent les lignes à la place de l'espèce) :"));
    columnsLabel->setWordWrap(true);
    columnsLabel->setBuddy(m_columns);
    m_statistics = named(new QListWidget, "Statistics");
    auto* statisticsLabel = new QLabel(QStringLiteral("&Statistiques :"));
    statisticsLabel->setBuddy(m_statistics);
    m_quantileType = named(new QComboBox, "QuantileType");
    // Each item carries its type as data, which showResults searches for and recompute reads back.
    for (int type = 1; type <= 9; ++type)
        m_quantileType->addItem(QString::number(type), type);
    auto* quantileLabel =
        new QLabel(QStringLiteral("&Quantiles (médiane, quartiles), type de 1 à 9 comme dans R :"));
    quantileLabel->setWordWrap(true);
    quantileLabel->setBuddy(m_quantileType);
    m_recompute = named(new QPushButton(QStringLiteral("&Recalculer")), "RecomputeButton");
    choicesLayout->addWidget(m_sheetChoice);
    choicesLayout->addWidget(speciesLabel);
    choicesLayout->addWidget(m_speciesColumn);
    choicesLayout->addWidget(columnsLabel);
    // Of the spare height, the columns get three parts for each one the statistics get.
    choicesLayout->addWidget(m_columns, 3);
    choicesLayout->addWidget(statisticsLabel);
    choicesLayout->addWidget(m_statistics, 1);
    choicesLayout->addWidget(quantileLabel);
    choicesLayout->addWidget(m_quantileType);
    choicesLayout->addWidget(m_recompute);

    m_table = named(new QTableView, "SummaryTable");
    // The model keeps a pointer to this table, so the table is made first.
    m_rows = std::make_unique<ResultsTable>(m_results->summary);
    m_model = new ResultsModel(*m_rows, this);
    m_table->setModel(m_model);
    m_table->setWordWrap(false);
    // Every row the same height, so that the view never measures the rows it does not show.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_warnings = named(new QListWidget, "Warnings");
    m_warnings->setWordWrap(true);
    m_plotPage = named(new QSpinBox, "PlotPage");
    m_plotPage->setPrefix(QStringLiteral("Page "));
    m_plotTitle = new QLabel;
    m_plot = named(new ChartPageView, "Plot");
    auto* plotScroll = new QScrollArea;
    // The scroll area leaves the plot at its own size, which setPage fixes for each page, and
    // scrolls over it.
    plotScroll->setWidget(m_plot);
    auto* plots = new QWidget;
    auto* plotsLayout = new QVBoxLayout(plots);
    auto* pageLine = new QHBoxLayout;
    pageLine->addWidget(m_plotPage);
    pageLine->addWidget(m_plotTitle, 1);
    plotsLayout->addLayout(pageLine);
    plotsLayout->addWidget(plotScroll, 1);
    m_valuesHeading = named(new QLabel, "ValuesHeading");
    m_values = named(new QTreeWidget, "SuspiciousValues");
    m_values->setRootIsDecorated(false);
    m_values->setUniformRowHeights(true);
    QStringList valueColumns;
    for (const char* column : valueListColumns)
        valueColumns << QString::fromUtf8(column);
    m_values->setHeaderLabels(valueColumns);
    auto* values = new QWidget;
    auto* valuesLayout = new QVBoxLayout(values);
    valuesLayout->addWidget(m_valuesHeading);
    valuesLayout->addWidget(m_values, 1);
    m_tabs = named(new QTabWidget, "ResultsTabs");
    m_tabs->addTab(m_table, QStringLiteral("&Tableau"));
    // The title stays empty here because showResults writes it, with the number of warnings.
    m_tabs->addTab(m_warnings, QString());
    m_tabs->addTab(plots, QStringLiteral("&Boîtes à moustaches"));
    m_tabs->addTab(values, QStringLiteral("Valeurs s&uspectes"));

    auto* splitter = new QSplitter;
    splitter->addWidget(choices);
    splitter->addWidget(m_tabs);
    // When the window is widened, the tabs take the extra width. The sizes below are a starting
    // proportion, which the splitter adapts to the room it has.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 640});

    auto* buttons = new QDialogButtonBox;
    // A button with the action role does not end the dialog; the reject role of the other one
    // leads to the rejected signal connected below.
    m_save =
        named(buttons->addButton(QStringLiteral("&Enregistrer…"), QDialogButtonBox::ActionRole),
              "SaveButton");
    m_close = named(buttons->addButton(QStringLiteral("Fermer"), QDialogButtonBox::RejectRole),
                    "CloseButton");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);

    connect(m_recompute, &QPushButton::clicked, this, &ResultsWindow::recompute);
    connect(m_plotPage, &QSpinBox::valueChanged, this, &ResultsWindow::showPlotPage);
    connect(m_save, &QPushButton::clicked, this, &ResultsWindow::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter in the lists ticks nothing and must not close the window either.
    m_save->setAutoDefault(false);
    m_close->setAutoDefault(false);
    m_recompute->setAutoDefault(false);
    showResults();
}

// Ends the second reading while the results it uses and the window it reports to still exist,
// whatever the order in which the members are destroyed.
ResultsWindow::~ResultsWindow() {
    m_valueLines.reset();
}

// Fills the widgets from m_results, both at the start and after each recomputing, which is why
// each list is cleared first. The ticks come from the choices kept with the results, so they show
// what was really computed.
void ResultsWindow::showResults() {
    const SummaryResults& results = *m_results;
    setWindowTitle(text(resultsTitle(results.inputFileName)));
    showValues();
    findValueLines();

    m_sheet->clear();
    for (const std::string& name : results.audit.sheetNames)
        m_sheet->addItem(text(name));
    m_sheet->setCurrentIndex(static_cast<int>(listedSheetIndex(results.choices.sheet)));
    m_sheetChoice->setVisible(!results.audit.sheetNames.empty());

    m_speciesColumn->clear();
    m_columns->clear();
    for (const ListedColumn& column : listedColumns(results.audit)) {
        // The box shows the label but carries the column's number, which recompute reads; the
        // position in the box is not used for it.
        m_speciesColumn->addItem(text(columnLabel(column)), QVariant::fromValue(column.number));
        auto* item = new QTreeWidgetItem(
            m_columns, QStringList{text(columnLabel(column)), text(columnUseText(column.use))});
        item->setData(0, numberRole, QVariant::fromValue(column.number));
        // The box in column 0 marks a measure and the one in column 2 a group. A column has one
        // use, so at most one of them starts ticked, though the user may tick both.
        item->setCheckState(0, column.use == ColumnUse::Measure ? Qt::Checked : Qt::Unchecked);
        item->setCheckState(2, column.use == ColumnUse::Group ? Qt::Checked : Qt::Unchecked);
        // The item just added is the last one: after the third column the count is 3 and the index
        // 2.
        if (column.number == results.choices.speciesColumn)
            m_speciesColumn->setCurrentIndex(m_speciesColumn->count() - 1);
    }
    // The search goes by the stored number, so type 7 is found at index 6.
    m_quantileType->setCurrentIndex(
        m_quantileType->findData(static_cast<int>(results.choices.quantileType)));
    m_columns->resizeColumnToContents(0);
    fitTableColumns();

    m_statistics->clear();
    // Each statistic is listed, ticked or not, and recompute goes from row to statistic by
    // position alone, so nothing may be left out or sorted here.
    for (const Statistic statistic : allStatistics()) {
        auto* item = new QListWidgetItem(text(statisticName(statistic)), m_statistics);
        const bool shown = std::ranges::find(results.choices.statistics, statistic) !=
                           results.choices.statistics.end();
        item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }

    m_warnings->clear();
    const std::vector<std::string> warnings = windowWarnings(results.audit);
    for (const std::string& warning : warnings)
        m_warnings->addItem(text(warning));
    // The tab is looked up by its widget, so its place among the others can change.
    m_tabs->setTabText(m_tabs->indexOf(m_warnings),
                       QStringLiteral("A&vertissements (%1)").arg(warnings.size()));
}

// The constructor fills the table while it is still hidden, when fitTableColumns does nothing. Qt
// shows the children before it sends this event, so a table on the front tab can be measured here.
void ResultsWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    fitTableColumns();
}

void ResultsWindow::fitTableColumns() {
    // A hidden view measures every row; a shown one only those on the screen.
    if (m_table->isVisible())
        m_table->resizeColumnsToContents();
}

// Runs when results arrive, and again once the second reading has found the lines, so the plots
// and the list are both rebuilt from the current values.
void ResultsWindow::showValues() {
    const SummaryResults& results = *m_results;
    // The new layout must be in place before the range is set: a change of the page number calls
    // showPlotPage, which reads it.
    m_layout = std::make_unique<chart::BoxPlotLayout>(results.summary, *results.values,
                                                      chart::BoxPlotOptions{boxesPerPage});
    const auto pages = static_cast<int>(m_layout->pageCount());
    // With five pages the range is 1 to 5, and a box standing at 8 moves to 5. With none it is 0
    // to 0, and showPlotPage takes 0 as no page.
    m_plotPage->setRange(pages == 0 ? 0 : 1, pages);
    m_plotPage->setSuffix(QStringLiteral(" sur %1").arg(pages));
    // Setting the range sends no signal when the number stays the same, yet the page behind that
    // number may be new, so it is drawn here in any case.
    showPlotPage(m_plotPage->value());

    const OutlierReport report = outlierReport(results.summary, *results.values);
    m_valuesHeading->setText(text(calvane::valuesHeading(report)));
    m_values->clear();
    for (const ReportedOutlier& value : report.listed) {
        QStringList texts;
        for (const std::string& shown : valueTexts(value))
            texts << text(shown);
        // The item adds itself to the tree, which owns it and deletes it in clear.
        new QTreeWidgetItem(m_values, texts);
    }
}

void ResultsWindow::showPlotPage(int number) {
    // An empty page takes the place of the old plot, which would otherwise stay on the screen.
    if (number < 1 || static_cast<std::size_t>(number) > m_layout->pageCount()) {
        m_plot->setPage({}, m_layout->frame().background);
        m_plotTitle->clear();
        return;
    }
    // The box counts pages from 1 and the layout from 0, so page 3 has index 2.
    chart::ChartPage page = m_layout->page(static_cast<std::size_t>(number - 1));
    // The title is read before the page is moved away on the next line.
    m_plotTitle->setText(text(page.title));
    m_plot->setPage(std::move(page), m_layout->frame().background);
}

void ResultsWindow::findValueLines() {
    // Assigning alone would build the new reading before destroying the old one; this ends the old
    // one first.
    m_valueLines.reset();
    m_valueLines = std::make_unique<BackgroundValueLines>(
        m_results->inputFileName, resultsOptions(m_results->choices), *m_results->values, [this] {
            // Widgets may be touched only in the window's own thread. The queued call runs there,
            // from the event loop, and Qt drops it if the window has gone by then.
            QMetaObject::invokeMethod(this, &ResultsWindow::valueLinesEnded, Qt::QueuedConnection);
        });
}

void ResultsWindow::valueLinesEnded() {
    // A call queued by an earlier reading can arrive after recompute has replaced that reading. It
    // then finds none, or one still at work, and is turned away here.
    if (!m_valueLines || !m_valueLines->finished())
        return;
    // The table may have changed or gone since it was read: the values are then shown without
    // lines, the heading saying why.
    std::string heading = m_valuesHeading->text().toStdString();
    // The heading goes in as it is shown and is passed by reference, so it can come back with the
    // reason why there are no lines.
    const bool found = takeValueLines(*m_valueLines, *m_results, heading);
    // The reading has given what it had; with the pointer empty, a further call returns at the
    // first test.
    m_valueLines.reset();
    if (found)
        showValues();
    else
        m_valuesHeading->setText(QString::fromStdString(heading));
}

// Turns the state of the widgets into choices and has the summary computed anew with them. The
// present results stay until new ones are there to replace them.
void ResultsWindow::recompute() {
    std::vector<std::int64_t> measures;
    std::vector<std::int64_t> groups;
    // The two ticks are tested apart, so a column with both goes into both lists.
    for (int row = 0; row < m_columns->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = m_columns->topLevelItem(row);
        const std::int64_t number = item->data(0, numberRole).toLongLong();
        if (item->checkState(0) == Qt::Checked)
            measures.push_back(number);
        if (item->checkState(2) == Qt::Checked)
            groups.push_back(number);
    }
    // The list holds allStatistics() in its order.
    std::vector<Statistic> statistics;
    const std::vector<Statistic> listed = allStatistics();
    for (int row = 0; row < m_statistics->count(); ++row)
        if (m_statistics->item(row)->checkState() == Qt::Checked)
            statistics.push_back(listed[static_cast<std::size_t>(row)]);
    SummaryChoices choices =
        windowChoices(m_speciesColumn->currentData().toLongLong(), measures, std::move(statistics),
                      m_results->audit.headerNames.size(), groups,
                      static_cast<QuantileType>(m_quantileType->currentData().toInt()));
    // Without sheets the box is empty and its index is -1, which the cast would turn into a huge
    // number, so the sheet is then left as windowChoices set it.
    if (!m_results->audit.sheetNames.empty())
        choices.sheet = listedSheet(static_cast<std::size_t>(m_sheet->currentIndex()));
    // When nothing comes back, the old results, their second reading and the user's ticks all stay
    // as they are.
    std::unique_ptr<SummaryResults> again = recomputeResults(m_front, *m_results, choices);
    if (!again)
        return;
    // The old results' second reading uses them: it stops before they go.
    m_valueLines.reset();
    // The model is pointed at the new table while the old one still exists. Only then is the old
    // table dropped, and after it the results whose summary it was built on.
    auto rows = std::make_unique<ResultsTable>(again->summary);
    m_model->setTable(*rows);
    m_rows = std::move(rows);
    // Moving the pointer leaves the results where they are in memory, so the table just built on
    // their summary stays valid.
    m_results = std::move(again);
    showResults();
}

// Saves the results last computed: ticks changed since then count only after a recompute.
void ResultsWindow::save() {
    saveResults(m_front, *m_results);
}

} // namespace calvane
