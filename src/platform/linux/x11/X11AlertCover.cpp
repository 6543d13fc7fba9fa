#include "platform/linux/x11/X11AlertCover.h"

#include <algorithm>

bool X11AlertCover::covered(quintptr window) {
    const auto alertWindow = xcb_window_t(window);
    const std::optional<X11Session::Placement> alert = x11_.placement(alertWindow);
    if (!alert)
        return false;
    const std::vector<quint32> stacking = x11_.items(alert->root, "_NET_CLIENT_LIST_STACKING");
    const auto at = std::find(stacking.begin(), stacking.end(), alertWindow);
    if (at != stacking.end())
        return std::any_of(at + 1, stacking.end(),
                           [&](quint32 above) { return fullScreenOver(above, *alert); });
    const std::vector<quint32> active = x11_.items(alert->root, "_NET_ACTIVE_WINDOW");
    return !active.empty() && active.front() != alertWindow &&
           fullScreenOver(active.front(), *alert);
}

bool X11AlertCover::fullScreenOver(xcb_window_t window, const X11Session::Placement& alert) {
    if (window == XCB_WINDOW_NONE)
        return false;
    const std::vector<quint32> state = x11_.items(window, "_NET_WM_STATE");
    const auto has = [&](const char* name) {
        return std::find(state.begin(), state.end(), x11_.atom(name)) != state.end();
    };
    if (!has("_NET_WM_STATE_FULLSCREEN") || has("_NET_WM_STATE_HIDDEN"))
        return false;
    const std::optional<X11Session::Placement> placed = x11_.placement(window);
    return placed && placed->root == alert.root && placed->area.intersects(alert.area) &&
           x11_.viewable(window);
}
