"""Steps that several scenarios share."""

import datetime as dt

from . import notifications, panel_menu, sni
from .checks import Failure, check, wait_for
from .schedule import Entry, alert_text, now_second, read_schedule, write_schedule
from .settings import configured
from .ui import MENU_CAPTIONS, Ui
from .x11 import off_centre


def wait_centred(s, wid, what, tolerance=1, timeout=5):
    """Waits until window wid, with the frame a window manager puts round it
    (which comes after the window maps), sits in the middle of the screen."""
    try:
        wait_for(lambda: max(map(abs, off_centre(s.x.outer_geometry(wid)))) <= tolerance,
                 timeout, f"{what} in the middle of the screen")
    except Failure:
        x, y, w, h = s.x.outer_geometry(wid)
        raise Failure(f"{what} at {x},{y} {w}x{h} with its frame "
                      f"{s.x.frame_extents(wid)} is not in the middle of the screen")


def alert_x_window(session, pid):
    """The alert's X window on XWayland: the viewable window "Bellnote" of
    Bellnote's process that is larger than Qt's helper windows."""
    x = session.x
    for wid, name in x.named(x.window_tree()):
        if name == "Bellnote" and x.window_pid(wid) == pid:
            _, _, w, _, state = x.geometry(wid)
            if state == "IsViewable" and w > 100:
                return wid
    return None


def menu_opens_about(s, app, ui):
    """Picks "A&bout Bellnote" in the menu that the icon exports to the panel,
    as the panel would, and waits for the about box (left open: Escape, its
    only way out, needs a keyboard)."""
    menu = s.items.wait(app).menu()
    layout = menu.layout()
    labels = [str(props.get("label", "")) for _, props in layout]
    check(labels == [sni.dbusmenu_label(c) for c in MENU_CAPTIONS],
          f"the exported menu reads {labels}")
    menu.click(layout[0][0])
    ui.wait_window(pred=lambda w: w.name.startswith("Bellnote  Version"),
                   what="the about box")


def panel_menu_items(s, plugin_pid):
    """The menu items Xfce's panel shows on screen, top to bottom."""
    items = [n for n in s.atspi.popups(plugin_pid) if n.role == "menu item"]
    return sorted(items, key=lambda n: n.extents()[1])


def open_panel_menu(s, plugin_pid, x, y):
    """Right-clicks Bellnote's icon in Xfce's panel at x, y; returns the
    items of the panel's menu for it."""
    return panel_menu.open_by_right_click(s, x, y, lambda: panel_menu_items(s, plugin_pid))


def alert_through_xwayland(s, message, lead):
    """Starts Bellnote with one entry due in `lead` s, given only
    WAYLAND_DISPLAY and XWayland's DISPLAY, with a notification server
    listening; waits for the alert, which must come through XWayland (Qt's
    xcb platform) with the entry's text. Returns (server, app, ui, alert
    accessible, alert X window)."""
    server = notifications.start_server(s)
    configured(s)
    due = now_second() + dt.timedelta(seconds=lead)
    write_schedule(s.schedule_file, [Entry(due, 0, message, 0)])
    app = s.start_app()
    ui = Ui(s, app)
    win = ui.wait_alert(timeout=lead + 10)
    platform = app.qt_platform()
    check(platform == "xcb", f"Bellnote runs on the {platform} platform")
    check(ui.alert_text(win) == alert_text(due, message),
          f"the alert reads {ui.alert_text(win)!r}")
    alert = wait_for(lambda: alert_x_window(s, app.pid), 5, "the alert's X window")
    return server, app, ui, win, alert


def ok_without_notification(s, server, app, ui, win):
    """Ok acknowledges the one-time entry's alert; no notification went out,
    since the window kept itself in sight; the exported menu still works."""
    s.atspi.press(ui.button(win, "Ok"))
    wait_for(lambda: ui.alert_window() is None, 5, "the alert to go")
    check(read_schedule(s.schedule_file) == [],
          f"the schedule still holds {read_schedule(s.schedule_file)}")
    check(not server.calls("Notify"), f"notifications went out: {server.calls('Notify')}")
    check(app.running(), "Bellnote ended")
    # The panel's way into the menu: the one the icon exports.
    menu_opens_about(s, app, ui)
