#pragma once

#include <QString>

// What the alert logic needs of the main window.
class AlertWindow {
public:
    virtual ~AlertWindow() = default;
    virtual void setAlertText(const QString& text) = 0;
    virtual void showAlert() = 0; // no change when already visible
    virtual void hideAlert() = 0;
    // The clock and battery displays of an open entry editor.
    virtual void refreshEditor(int batteryPercent) = 0;
    virtual void processPendingEvents() = 0;
};
