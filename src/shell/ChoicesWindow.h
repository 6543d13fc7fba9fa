#pragma once

#include <QWidget>

class QMenu;

// The tray menu's choices as buttons in a small window, for a desktop whose
// notification area is missing or hard to reach: a second start of the
// program brings it forward. Each button does what its menu item does.
class ChoicesWindow : public QWidget {
    Q_OBJECT
public:
    explicit ChoicesWindow(const QMenu& menu, QWidget* parent = nullptr);

protected:
    // Escape puts it away, as it does a menu.
    void keyPressEvent(QKeyEvent* event) override;
};
