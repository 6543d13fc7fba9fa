#pragma once

#include <QString>

// Tells the desktop about the alert where the alert window alone cannot stay
// in sight (a native Wayland session, or while a full-screen window covers
// it): a desktop notification that lasts as long as it is wanted.
class AlertNotifier {
public:
    virtual ~AlertNotifier() = default;
    // The alert shows this text; called again when the text changes while it
    // shows. Never waits for the desktop.
    virtual void alertShown(const QString& text) = 0;
    // The alert has gone (Ok, Delay), or is in sight again. Never waits for
    // the desktop.
    virtual void alertGone() = 0;
    // The program ends now: the notification goes before the process does.
    virtual void programEnding() = 0;
};

// Where the alert window always stays in sight by itself.
class NoAlertNotifier : public AlertNotifier {
public:
    void alertShown(const QString&) override {}
    void alertGone() override {}
    void programEnding() override {}
};
