#pragma once

#include <QRect>

#include <xcb/xcb.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// What the program reads of the X desktop, over one X connection (the
// toolkit's own in the program; tests bring theirs). Every read waits for the
// X server's answer; a window that has gone reads as nothing.
class X11Session {
public:
    // `screen`: the default screen's number, whose tray the toolkit docks in.
    X11Session(xcb_connection_t* connection, int screen);
    // The toolkit's connection; none unless the program runs on X11.
    static std::optional<X11Session> ofApplication();

    // An XEmbed tray manager runs: the selection _NET_SYSTEM_TRAY_S<screen>
    // has an owner.
    bool trayManagerRunning();

    struct Placement {
        xcb_window_t root;
        QRect area; // in the root window's coordinates
    };
    std::optional<Placement> placement(xcb_window_t window);
    // The window is mapped and every window above it in the tree too.
    bool viewable(xcb_window_t window);
    // The values of a property of 32-bit items (windows, atoms, numbers).
    std::vector<quint32> items(xcb_window_t window, const char* property);
    xcb_atom_t atom(const std::string& name);

private:
    xcb_connection_t* connection_;
    int screen_;
    std::map<std::string, xcb_atom_t> atoms_;
};
