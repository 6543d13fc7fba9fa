"""A Wayland desktop with XWayland (weston): Bellnote, given only
WAYLAND_DISPLAY and XWayland's DISPLAY, runs through XWayland (Qt's xcb
platform), so its alert is an X window; it shows centred and active, no
desktop notification goes out, and Ok acknowledges it. Weston's X window
manager does not keep a window above others (it clears the window's
_NET_WM_STATE, and a window opened later covers the alert), so
test_wayland_xwayland_kwin checks that on KWin.
The menu that the icon exports to the panel opens the about box."""

import datetime as dt
import functools
import os

import harness
import wayland
from bellnote_ui import Ui, configured
from harness import Entry, alert_text, check, wait_for

MESSAGE = "Stretch your legs"
LEAD = 5  # s from writing the schedule to the due second: room for start-up
TOLERANCE = 24  # px between the text box's centre and the screen's


def scenario(s):
    server = s.start_notification_server()
    configured(s)
    due = harness.now_second() + dt.timedelta(seconds=LEAD)
    harness.write_schedule(s.schedule_file, [Entry(due, 0, MESSAGE, 0)])
    app = s.start_app()
    ui = Ui(s, app)

    win = ui.wait_alert(timeout=LEAD + 10)
    platform = s.qt_platform_of(app.pid)
    check(platform == "xcb", f"Bellnote runs on the {platform} platform")
    check(ui.alert_text(win) == alert_text(due, MESSAGE),
          f"the alert reads {ui.alert_text(win)!r}")
    wait_for(lambda: wayland.alert_x_window(s, app.pid), 5, "the alert's X window")
    wait_for(lambda: win.has("ACTIVE"), 5, "the alert to be active")

    # Weston places X windows in its own space (XWayland's coordinates are
    # all 0,0 here), so the screen tells where the alert is.
    shot = os.path.join(s.root, "alert.png")

    def centred_box():
        s.screenshot(shot)
        box = wayland.black_box(shot)
        if box is None:
            return None
        x, y, w, h = box
        off = (x + w / 2 - harness.SCREEN[0] / 2, y + h / 2 - harness.SCREEN[1] / 2)
        return box if max(abs(off[0]), abs(off[1])) <= TOLERANCE else None
    box = wait_for(centred_box, 5, "the alert's text box in the middle of the screen")
    check(box[2] >= 250, f"the text box on screen is {box}")

    wayland.press(ui.button(win, "Ok"))
    wait_for(lambda: ui.alert_window() is None, 5, "the alert to go")
    check(harness.read_schedule(s.schedule_file) == [],
          f"the schedule still holds {harness.read_schedule(s.schedule_file)}")
    check(not server.calls("Notify"), f"notifications went out: {server.calls('Notify')}")
    check(app.running(), "Bellnote ended")
    # The panel's way into the menu: the one the icon exports.
    wayland.menu_opens_about(s, app, ui)


if __name__ == "__main__":
    harness.main(scenario, "wayland_xwayland",
                 session_class=functools.partial(wayland.WaylandSession, xwayland=True))
