#include "status/StatusModel.h"

#include "status/StatusCells.h"
#include "store/ScheduleStore.h"

StatusModel::StatusModel(const ScheduleStore& store, QObject* parent)
    : QAbstractTableModel(parent), store_(store), headings_(StatusCells::headings()) {}

int StatusModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(store_.entryCount());
}

int StatusModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(headings_.size());
}

QVariant StatusModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    if (cachedRow_ != index.row()) {
        // Row i, from 0, is entry i; its serial number counts from 1.
        const StatusCells::Row row = StatusCells::of(index.row() + 1, store_.line(index.row()));
        cachedCells_ = QStringList{row.serial, row.due, row.message};
        cachedRow_ = index.row();
    }
    return cachedCells_.value(index.column());
}

QVariant StatusModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return headings_.value(section);
}

Qt::ItemFlags StatusModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void StatusModel::refresh() {
    beginResetModel();
    cachedRow_ = -1;
    cachedCells_.clear();
    endResetModel();
}
