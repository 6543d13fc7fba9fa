#include "status/GridKeys.h"

#include <QAbstractItemView>
#include <QKeyEvent>

GridKeys::GridKeys(QAbstractItemView* view) : QObject(view), view_(view) {
    view->installEventFilter(this);
}

bool GridKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view_ || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Menu && mods == Qt::NoModifier) {
        emit menuRequested(menuPosition());
        return true;
    }
    if (key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier) {
        emit menuRequested(menuPosition());
        return true;
    }
    if (key->key() == Qt::Key_Delete && mods == Qt::NoModifier) {
        emit deleteRequested();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Just below the start of the current row, where a reader's eye is; the
// view's top left corner when there is no current row.
QPoint GridKeys::menuPosition() const {
    const QModelIndex current = view_->currentIndex();
    const QRect row = current.isValid() ? view_->visualRect(current.siblingAtColumn(0)) : QRect();
    const QPoint at = row.isValid() ? row.bottomLeft() : QPoint(0, 0);
    return view_->viewport()->mapToGlobal(at);
}
