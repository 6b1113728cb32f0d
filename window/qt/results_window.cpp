#include "window/qt/results_window.h"

#include "table/core/field_list.h"
#include "table/run_audit.h"
#include "table/statistics/statistic.h"
#include "table/summary/summary_table.h"
#include "window/qt/results_model.h"
#include "window/run/column_list.h"
#include "window/run/run_flow.h"
#include "window/run/summary_choices.h"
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
#include <QPushButton>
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
#include <cstddef>
#include <cstdint>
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

} // namespace

ResultsWindow::ResultsWindow(TForm1& form, std::unique_ptr<SummaryResults> results)
    : QDialog(&form), m_front(form, this), m_results(std::move(results)) {
    setObjectName(QStringLiteral("ResultsWindow"));
    setSizeGripEnabled(true);
    resize(900, 600);

    auto* choices = new QWidget;
    auto* choicesLayout = new QVBoxLayout(choices);
    choicesLayout->setContentsMargins(0, 0, 0, 0);
    m_speciesColumn = named(new QComboBox, "SpeciesColumn");
    auto* speciesLabel = new QLabel(QStringLiteral("Colonne de l'&espèce :"));
    speciesLabel->setBuddy(m_speciesColumn);
    m_columns = named(new QTreeWidget, "Columns");
    m_columns->setHeaderLabels({QStringLiteral("Colonne"), QStringLiteral("Rôle")});
    m_columns->setRootIsDecorated(false);
    m_columns->setUniformRowHeights(true);
    auto* columnsLabel = new QLabel(QStringLiteral("Colonnes de l'en-tête (cochées : &mesures) :"));
    columnsLabel->setBuddy(m_columns);
    m_statistics = named(new QListWidget, "Statistics");
    auto* statisticsLabel = new QLabel(QStringLiteral("S&tatistiques :"));
    statisticsLabel->setBuddy(m_statistics);
    m_recompute = named(new QPushButton(QStringLiteral("&Recalculer")), "RecomputeButton");
    choicesLayout->addWidget(speciesLabel);
    choicesLayout->addWidget(m_speciesColumn);
    choicesLayout->addWidget(columnsLabel);
    choicesLayout->addWidget(m_columns, 3);
    choicesLayout->addWidget(statisticsLabel);
    choicesLayout->addWidget(m_statistics, 1);
    choicesLayout->addWidget(m_recompute);

    m_table = named(new QTableView, "SummaryTable");
    m_rows = std::make_unique<ResultsTable>(m_results->summary);
    m_model = new ResultsModel(*m_rows, this);
    m_table->setModel(m_model);
    m_table->setWordWrap(false);
    // Every row the same height, so that the view never measures the rows it does not show.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_warnings = named(new QListWidget, "Warnings");
    m_warnings->setWordWrap(true);
    m_tabs = named(new QTabWidget, "ResultsTabs");
    m_tabs->addTab(m_table, QStringLiteral("Tableau"));
    m_tabs->addTab(m_warnings, QString());

    auto* splitter = new QSplitter;
    splitter->addWidget(choices);
    splitter->addWidget(m_tabs);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 640});

    auto* buttons = new QDialogButtonBox;
    m_save =
        named(buttons->addButton(QStringLiteral("&Enregistrer…"), QDialogButtonBox::ActionRole),
              "SaveButton");
    m_close = named(buttons->addButton(QStringLiteral("Fermer"), QDialogButtonBox::RejectRole),
                    "CloseButton");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);

    connect(m_recompute, &QPushButton::clicked, this, &ResultsWindow::recompute);
    connect(m_save, &QPushButton::clicked, this, &ResultsWindow::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter in the lists ticks nothing and must not close the window either.
    m_save->setAutoDefault(false);
    m_close->setAutoDefault(false);
    m_recompute->setAutoDefault(false);
    showResults();
}

ResultsWindow::~ResultsWindow() = default;

void ResultsWindow::showResults() {
    const SummaryResults& results = *m_results;
    setWindowTitle(text(resultsTitle(results.inputFileName)));

    m_speciesColumn->clear();
    m_columns->clear();
    for (const ListedColumn& column : listedColumns(results.audit)) {
        m_speciesColumn->addItem(text(columnLabel(column)), QVariant::fromValue(column.number));
        auto* item = new QTreeWidgetItem(
            m_columns, QStringList{text(columnLabel(column)), text(columnUseText(column.use))});
        item->setData(0, numberRole, QVariant::fromValue(column.number));
        item->setCheckState(0, column.use == ColumnUse::Measure ? Qt::Checked : Qt::Unchecked);
        if (column.use == ColumnUse::Species)
            m_speciesColumn->setCurrentIndex(m_speciesColumn->count() - 1);
    }
    m_columns->resizeColumnToContents(0);

    m_statistics->clear();
    for (const Statistic statistic : allStatistics()) {
        auto* item = new QListWidgetItem(QString::fromUtf8(statisticName(statistic)), m_statistics);
        item->setData(numberRole, static_cast<int>(statistic));
        const bool shown = std::ranges::find(results.choices.statistics, statistic) !=
                           results.choices.statistics.end();
        item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }

    m_warnings->clear();
    const std::vector<std::string> warnings = windowWarnings(results.audit);
    for (const std::string& warning : warnings)
        m_warnings->addItem(text(warning));
    m_tabs->setTabText(m_tabs->indexOf(m_warnings),
                       QStringLiteral("Avertissements (%1)").arg(warnings.size()));
}

void ResultsWindow::recompute() {
    std::vector<std::int64_t> measures;
    for (int row = 0; row < m_columns->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = m_columns->topLevelItem(row);
        if (item->checkState(0) == Qt::Checked)
            measures.push_back(item->data(0, numberRole).toLongLong());
    }
    std::vector<Statistic> statistics;
    for (int row = 0; row < m_statistics->count(); ++row) {
        const QListWidgetItem* item = m_statistics->item(row);
        if (item->checkState() == Qt::Checked)
            statistics.push_back(static_cast<Statistic>(item->data(numberRole).toInt()));
    }
    const SummaryChoices choices =
        windowChoices(m_speciesColumn->currentData().toLongLong(), measures, std::move(statistics),
                      m_results->audit.headerNames.size());
    std::unique_ptr<SummaryResults> again = readResults(m_front, m_results->inputFileName, choices);
    if (!again)
        return;
    auto rows = std::make_unique<ResultsTable>(again->summary);
    m_model->setTable(*rows);
    m_rows = std::move(rows);
    m_results = std::move(again);
    showResults();
}

void ResultsWindow::save() {
    saveResults(m_front, *m_results);
}

} // namespace calvane
