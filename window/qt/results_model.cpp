/*
 * Serves a ResultsTable to Qt's table view without copying it: counts, cells and headers are read
 * from m_table whenever the view asks. setTable swaps the table within a model reset, which makes
 * the view drop what it knew of the old one.
 */
#include "window/qt/results_model.h"

#include <QFlags>
#include <QString>

#include <cstddef>

namespace calvane {

void ResultsModel::setTable(ResultsTable& table) {
    beginResetModel();
    // The old table must live until this line, as the view may still ask for its cells.
    m_table = &table;
    endResetModel();
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells in a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_table->rowCount());
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_table->columnCount());
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    return QString::fromStdString(m_table->cell(static_cast<std::size_t>(index.row()),
                                                static_cast<std::size_t>(index.column())));
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || section < 0)
        return {};
    // The section is a column number in the horizontal header and a row number in the vertical
    // one.
    const auto at = static_cast<std::size_t>(section);
    return QString::fromStdString(orientation == Qt::Horizontal ? m_table->columnHeader(at)
                                                                : m_table->rowLabel(at));
}

} // namespace calvane
