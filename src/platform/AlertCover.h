#pragma once

#include <QtGlobal>

// Whether the alert can be seen among the other windows. A window that goes
// full-screen after the alert shows ends above it under several X window
// managers, although the alert asked to stay on top.
class AlertCover {
public:
    virtual ~AlertCover() = default;
    // The window system keeps a window above the others when it asks to be.
    // Natively on Wayland it does not, and nothing can be told either.
    virtual bool staysOnTop() const = 0;
    // Another window (a full-screen one) hides `window`, the alert's native
    // window, which shows. False where it cannot be told.
    virtual bool covered(quintptr window) = 0;
};

// Where a window kept on top stays on top.
class NoAlertCover : public AlertCover {
public:
    bool staysOnTop() const override { return true; }
    bool covered(quintptr) override { return false; }
};

// Where no window can keep itself on top (native Wayland).
class UnkeptAlertCover : public AlertCover {
public:
    bool staysOnTop() const override { return false; }
    bool covered(quintptr) override { return false; }
};
