#pragma once

#include <QString>

// What the alert logic needs of the main window: the alert and the open editor.
class AlertView {
public:
    virtual ~AlertView() = default;
    virtual void setAlertText(const QString& text) = 0;
    virtual void showAlert() = 0; // no change when already visible
    virtual void hideAlert() = 0;
    // The clock and battery displays of an open entry editor.
    virtual void refreshEditor(int batteryPercent) = 0;
    virtual void processPendingEvents() = 0;
};
