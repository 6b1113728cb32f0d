#pragma once

#include "window/qt/chart_painter.h"
#include "window/qt/form1.h"
#include "window/qt/qt_run_front.h"
#include "window/run/results_table.h"
#include "window/run/summary_results.h"

#include <QDialog>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QSpinBox;
class QListWidget;
class QPushButton;
class QTableView;
class QTabWidget;
class QTreeWidget;

namespace calvane {

class BackgroundValueLines;
class ChartPageView;
class ResultsModel;
namespace chart {
class BoxPlotLayout;
} // namespace chart

// The summary of one file on screen before any save: its table, the header's columns with the
// species and the measures marked, the run's warnings, and the choices, which the user may
// change and recompute without the file dialog. « Enregistrer… » saves it as the main window's
// button would; « Fermer » and Escape close it having written nothing.
class ResultsWindow : public QDialog {
    Q_OBJECT
  public:
    ResultsWindow(TForm1& form, std::unique_ptr<SummaryResults> results);
    ~ResultsWindow() override;
    ResultsWindow(const ResultsWindow&) = delete;
    ResultsWindow& operator=(const ResultsWindow&) = delete;

    QTabWidget* tabs() const { return m_tabs; }
    // The workbook's sheets, hidden for a text table.
    QComboBox* sheet() const { return m_sheet; }
    QTableView* table() const { return m_table; }
    QTreeWidget* columns() const { return m_columns; }
    QComboBox* speciesColumn() const { return m_speciesColumn; }
    QListWidget* statistics() const { return m_statistics; }
    QComboBox* quantileType() const { return m_quantileType; }
    QListWidget* warnings() const { return m_warnings; }
    QPushButton* recomputeButton() const { return m_recompute; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* closeButton() const { return m_close; }
    QSpinBox* plotPage() const { return m_plotPage; }
    ChartPageView* plot() const { return m_plot; }
    QLabel* valuesHeading() const { return m_valuesHeading; }
    QTreeWidget* values() const { return m_values; }
    // Whether the second reading that finds the suspicious values' lines has ended.
    bool valueLinesFound() const { return m_results->valueLinesFound; }

    // Reads the file again with the choices the window shows; the summary shown stays when the
    // reading is stopped or fails.
    void recompute();
    void save();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The table's columns as wide as the rows on the screen need.
    void fitTableColumns();
    // Shows the results' summary, columns, choices and warnings.
    void showResults();
    // The box plots and the list of suspicious values, from the results' values.
    void showValues();
    void showPlotPage(int number);
    // Starts the second reading, which finds the suspicious values' lines.
    void findValueLines();
    void valueLinesEnded();

    QtRunFront m_front;
    std::unique_ptr<SummaryResults> m_results;
    std::unique_ptr<ResultsTable> m_rows;
    ResultsModel* m_model;
    QTabWidget* m_tabs;
    QWidget* m_sheetChoice; // the sheets' list with its label
    QComboBox* m_sheet;
    QTableView* m_table;
    QTreeWidget* m_columns;
    QComboBox* m_speciesColumn;
    QListWidget* m_statistics;
    QComboBox* m_quantileType;
    QListWidget* m_warnings;
    QPushButton* m_recompute;
    QPushButton* m_save;
    QPushButton* m_close;
    QSpinBox* m_plotPage;
    QLabel* m_plotTitle;
    ChartPageView* m_plot;
    QLabel* m_valuesHeading;
    QTreeWidget* m_values;
    std::unique_ptr<chart::BoxPlotLayout> m_layout;
    // Last, so that it is the first to go: its reading stops before the window's results go.
    std::unique_ptr<BackgroundValueLines> m_valueLines;
};

} // namespace calvane
