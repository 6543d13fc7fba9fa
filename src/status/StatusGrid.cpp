#include "status/StatusGrid.h"

#include <QMouseEvent>

StatusGrid::StatusGrid(QWidget* parent) : QTableView(parent) {
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void StatusGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton)
        QTableView::mousePressEvent(event);
    emit mouseDown(event->button(), event->globalPosition().toPoint());
}
