#pragma once

#include "window/run/results_table.h"

#include <QAbstractTableModel>
#include <QModelIndex>
#include <QObject>
#include <QVariant>
#include <Qt>

namespace calvane {

// The summary's table for a QTableView: the view asks for the rows it shows, and the table makes
// only those (see ResultsTable). The rows' names stand in the vertical header, the measures' in
// the horizontal one.
class ResultsModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // The table must outlive the model.
    ResultsModel(ResultsTable& table, QObject* parent)
        : QAbstractTableModel(parent), m_table(&table) {}

    // Shows another summary's table, as after recomputing.
    void setTable(ResultsTable& table);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    ResultsTable* m_table;
};

} // namespace calvane
