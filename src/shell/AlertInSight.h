#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class AlertCover;
class AlertNotifier;

// Keeps a due alert from staying out of sight. Where no window can keep
// itself on top (native Wayland), the alert always goes out as a desktop
// notification too. Elsewhere, every look while a window covers it (one that
// went full-screen after the alert showed) puts the alert on top again; when
// it is still covered at the next look, the notification carries it until
// the alert is in sight again or gone.
class AlertInSight {
public:
    struct Window {
        std::function<quintptr()> id;   // the alert's native window
        std::function<void()> putOnTop; // raise it, set its stay-on-top afresh
    };

    AlertInSight(AlertCover& cover, AlertNotifier& notifier, Window window);

    // The alert shows with this text: newly, again, or with a new text.
    void shown(const QString& text);
    // Once a second while the alert shows.
    void look();
    // The alert has gone.
    void gone();

    bool notifying() const { return notifying_; }

private:
    AlertCover& cover_;
    AlertNotifier& notifier_;
    Window window_;
    QString text_;
    bool showing_ = false;
    // Just shown: the window manager has not placed the window yet.
    bool placing_ = false;
    bool coveredBefore_ = false;
    bool notifying_ = false;
};
