#include "platform/linux/x11/X11Session.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

// A reply, or null for an error (a window that has gone): the error is dropped.
template <class Reply> ReplyPtr<Reply> take(Reply* reply, xcb_generic_error_t* error) {
    std::free(error);
    return ReplyPtr<Reply>(reply);
}

// Enough for any client list.
constexpr quint32 MaxItems = 65536;

} // namespace

X11Session::X11Session(xcb_connection_t* connection, int screen)
    : connection_(connection), screen_(screen) {}

std::optional<X11Session> X11Session::ofApplication() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return std::nullopt;
    // The toolkit takes the display's default screen as its primary one.
    return X11Session(x11->connection(), x11->display() ? XDefaultScreen(x11->display()) : 0);
}

xcb_atom_t X11Session::atom(const std::string& name) {
    if (const auto known = atoms_.find(name); known != atoms_.end())
        return known->second;
    xcb_generic_error_t* error = nullptr;
    const auto reply =
        take(xcb_intern_atom_reply(
                 connection_, xcb_intern_atom(connection_, 0, uint16_t(name.size()), name.data()),
                 &error),
             error);
    if (!reply)
        return XCB_ATOM_NONE;
    atoms_.emplace(name, reply->atom);
    return reply->atom;
}

bool X11Session::trayManagerRunning() {
    if (xcb_connection_has_error(connection_))
        return false;
    const xcb_atom_t selection = atom("_NET_SYSTEM_TRAY_S" + std::to_string(screen_));
    xcb_generic_error_t* error = nullptr;
    const auto reply =
        take(xcb_get_selection_owner_reply(connection_,
                                           xcb_get_selection_owner(connection_, selection), &error),
             error);
    return reply && reply->owner != XCB_NONE;
}

std::optional<X11Session::Placement> X11Session::placement(xcb_window_t window) {
    xcb_generic_error_t* error = nullptr;
    const auto geometry = take(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), &error), error);
    if (!geometry)
        return std::nullopt;
    const auto at =
        take(xcb_translate_coordinates_reply(
                 connection_, xcb_translate_coordinates(connection_, window, geometry->root, 0, 0),
                 &error),
             error);
    if (!at)
        return std::nullopt;
    return Placement{geometry->root,
                     QRect(at->dst_x, at->dst_y, geometry->width, geometry->height)};
}

bool X11Session::viewable(xcb_window_t window) {
    xcb_generic_error_t* error = nullptr;
    const auto attributes =
        take(xcb_get_window_attributes_reply(
                 connection_, xcb_get_window_attributes(connection_, window), &error),
             error);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::vector<quint32> X11Session::items(xcb_window_t window, const char* property) {
    const xcb_atom_t name = atom(property);
    if (name == XCB_ATOM_NONE)
        return {};
    xcb_generic_error_t* error = nullptr;
    const auto reply =
        take(xcb_get_property_reply(connection_,
                                    xcb_get_property(connection_, 0, window, name,
                                                     XCB_GET_PROPERTY_TYPE_ANY, 0, MaxItems),
                                    &error),
             error);
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    return std::vector<quint32>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}
