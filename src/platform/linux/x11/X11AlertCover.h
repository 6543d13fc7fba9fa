#pragma once

#include "platform/AlertCover.h"
#include "platform/linux/x11/X11Session.h"

// On X11 a window manager keeps a full-screen window above one that asked to
// stay on top while the full-screen one is active. The alert counts as
// covered when the window manager's stacking list (_NET_CLIENT_LIST_STACKING,
// bottom to top) puts a full-screen window over it; where the list does not
// name the alert, when the active window (_NET_ACTIVE_WINDOW) is another one
// that is full-screen over it. A full-screen window counts where it is
// viewable and overlaps the alert (on the alert's monitor).
class X11AlertCover : public AlertCover {
public:
    // `x11` outlives this.
    explicit X11AlertCover(X11Session& x11) : x11_(x11) {}

    bool staysOnTop() const override { return true; }
    bool covered(quintptr window) override;

private:
    bool fullScreenOver(xcb_window_t window, const X11Session::Placement& alert);

    X11Session& x11_;
};
