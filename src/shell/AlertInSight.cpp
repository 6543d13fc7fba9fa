#include "shell/AlertInSight.h"

#include "platform/AlertCover.h"
#include "platform/AlertNotifier.h"

AlertInSight::AlertInSight(AlertCover& cover, AlertNotifier& notifier, Window window)
    : cover_(cover), notifier_(notifier), window_(std::move(window)) {}

void AlertInSight::shown(const QString& text) {
    const bool newText = text != text_;
    text_ = text;
    if (!showing_) {
        showing_ = true;
        placing_ = true;
    }
    if (!cover_.staysOnTop() || (notifying_ && newText))
        notifier_.alertShown(text_);
}

void AlertInSight::look() {
    if (!showing_ || !cover_.staysOnTop())
        return;
    if (placing_) {
        placing_ = false;
        return;
    }
    if (!cover_.covered(window_.id())) {
        coveredBefore_ = false;
        if (notifying_) {
            notifying_ = false;
            notifier_.alertGone();
        }
        return;
    }
    if (coveredBefore_ && !notifying_) {
        notifying_ = true;
        notifier_.alertShown(text_);
    }
    coveredBefore_ = true;
    window_.putOnTop();
}

void AlertInSight::gone() {
    showing_ = false;
    placing_ = false;
    coveredBefore_ = false;
    notifying_ = false;
    notifier_.alertGone();
}
