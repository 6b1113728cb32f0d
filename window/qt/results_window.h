#pragma once

#include "window/qt/form1.h"
#include "window/qt/qt_run_front.h"
#include "window/run/results_table.h"
#include "window/run/summary_results.h"

#include <QDialog>
#include <QObject>
#include <QPushButton>
#include <QWidget>

#include <memory>

class QComboBox;
class QListWidget;
class QPushButton;
class QTableView;
class QTabWidget;
class QTreeWidget;

namespace calvane {

class ResultsModel;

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
    QTableView* table() const { return m_table; }
    QTreeWidget* columns() const { return m_columns; }
    QComboBox* speciesColumn() const { return m_speciesColumn; }
    QListWidget* statistics() const { return m_statistics; }
    QListWidget* warnings() const { return m_warnings; }
    QPushButton* recomputeButton() const { return m_recompute; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* closeButton() const { return m_close; }

    // Reads the file again with the choices the window shows; the summary shown stays when the
    // reading is stopped or fails.
    void recompute();
    void save();

  private:
    // Shows the results' summary, columns, choices and warnings.
    void showResults();

    QtRunFront m_front;
    std::unique_ptr<SummaryResults> m_results;
    std::unique_ptr<ResultsTable> m_rows;
    ResultsModel* m_model;
    QTabWidget* m_tabs;
    QTableView* m_table;
    QTreeWidget* m_columns;
    QComboBox* m_speciesColumn;
    QListWidget* m_statistics;
    QListWidget* m_warnings;
    QPushButton* m_recompute;
    QPushButton* m_save;
    QPushButton* m_close;
};

} // namespace calvane
