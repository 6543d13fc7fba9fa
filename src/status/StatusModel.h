#pragma once

#include <QAbstractTableModel>

class ScheduleStore;

// The status grid's rows over the schedule table: a row's cells are made
// when the view asks for them, so only the rows on screen are formatted.
class StatusModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StatusModel(const ScheduleStore& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The schedule table was replaced: one reset for the whole change.
    void refresh();

private:
    const ScheduleStore& store_;
    QStringList headings_;
    // The last row made: the view asks for its three cells one after another.
    mutable int cachedRow_ = -1;
    mutable QStringList cachedCells_;
};
