"""A Wayland desktop with XWayland (weston): Bellnote, given only
WAYLAND_DISPLAY and XWayland's DISPLAY, runs through XWayland (Qt's xcb
platform), so its alert is an X window; it shows centred and active, no
desktop notification goes out, and Ok acknowledges it. Weston's X window
manager does not keep a window above others (it clears the window's
_NET_WM_STATE, and a window opened later covers the alert), so
test_wayland_xwayland_kwin checks that on KWin.
The menu that the icon exports to the panel opens the about box."""

import os

from bellnote_e2e import desktops, runner, screen, steps
from bellnote_e2e.checks import check, wait_for
from bellnote_e2e.x11 import SCREEN

MESSAGE = "Stretch your legs"
LEAD = 5  # s from writing the schedule to the due second: room for start-up
TOLERANCE = 24  # px between the text box's centre and the screen's


def scenario(s):
    server, app, ui, win, _ = steps.alert_through_xwayland(s, MESSAGE, LEAD)
    wait_for(lambda: win.has("ACTIVE"), 5, "the alert to be active")

    # Weston places X windows in its own space (XWayland's coordinates are
    # all 0,0 here), so the screen tells where the alert is.
    shot = os.path.join(s.root, "alert.png")

    def centred_box():
        s.screenshot(shot)
        box = screen.black_box(shot)
        if box is None:
            return None
        x, y, w, h = box
        off = (x + w / 2 - SCREEN[0] / 2, y + h / 2 - SCREEN[1] / 2)
        return box if max(abs(off[0]), abs(off[1])) <= TOLERANCE else None
    box = wait_for(centred_box, 5, "the alert's text box in the middle of the screen")
    check(box[2] >= 250, f"the text box on screen is {box}")

    steps.ok_without_notification(s, server, app, ui, win)

if __name__ == "__main__":
    runner.main(scenario, "wayland_xwayland",
                desktop=desktops.wayland("weston", xwayland=True))
