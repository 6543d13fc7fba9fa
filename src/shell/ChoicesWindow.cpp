#include "shell/ChoicesWindow.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

ChoicesWindow::ChoicesWindow(const QMenu& menu, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("ChoicesWindow"));
    setWindowTitle(QStringLiteral("Bellnote"));
    auto* column = new QVBoxLayout(this);
    for (QAction* action : menu.actions()) {
        auto* button = new QPushButton(action->text(), this);
        button->setObjectName(action->objectName() + QStringLiteral("_Button"));
        button->setAutoDefault(true);
        // Out of the way first: the window the choice opens, or the close
        // confirmation, comes in its place.
        connect(button, &QPushButton::clicked, this, [this, action] {
            hide();
            action->trigger();
        });
        column->addWidget(button);
    }
    // Wide enough for a window manager to write the title in full.
    setFixedSize(qMax(sizeHint().width(), 5 * fontMetrics().horizontalAdvance(windowTitle())),
                 sizeHint().height());
}

void ChoicesWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}
