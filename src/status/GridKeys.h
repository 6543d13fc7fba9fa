#pragma once

#include <QObject>
#include <QPoint>

class QAbstractItemView;

// The status grid's keyboard ways to what the mouse does: the Menu key and
// Shift+F10 ask for the pop-up menu at the current row, Delete for the
// deletion. An event filter, so it works on any item view.
class GridKeys : public QObject {
    Q_OBJECT
public:
    explicit GridKeys(QAbstractItemView* view);

signals:
    void menuRequested(QPoint globalPos);
    void deleteRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPoint menuPosition() const;

    QAbstractItemView* view_;
};
