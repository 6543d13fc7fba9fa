#pragma once

#include <QPoint>
#include <QTableView>

// The status grid: reports every mouse button that goes down on it. The left
// button moves the selection first; the right button leaves it alone, so the
// pop-up menu acts on the row chosen before.
class StatusGrid : public QTableView {
    Q_OBJECT
public:
    explicit StatusGrid(QWidget* parent = nullptr);

signals:
    void mouseDown(Qt::MouseButton button, QPoint globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
