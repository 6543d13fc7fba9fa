#include "status/StatusGrid.h"

#include <QMouseEvent>

StatusGrid::StatusGrid(QWidget* parent) : QTableWidget(parent) {
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void StatusGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton)
        QTableWidget::mousePressEvent(event);
    emit mouseDown(event->button(), event->globalPosition().toPoint());
}
