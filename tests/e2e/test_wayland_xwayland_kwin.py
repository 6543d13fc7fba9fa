"""A Wayland desktop with XWayland (KWin): Bellnote, given only
WAYLAND_DISPLAY and XWayland's DISPLAY, runs through XWayland, so its alert
stays on top: centred and active when it comes, and a window opened after it
stays below it even though that window is active then. Ok acknowledges the
alert; no desktop notification goes out.
The menu that the icon exports to the panel opens the about box."""

import functools
import re

import harness
import wayland
from harness import check, run, wait_for

MESSAGE = "Stretch your legs"
LEAD = 6  # s from writing the schedule to the due second: room for start-up
TOLERANCE = 24  # px between the alert's centre and the screen's (the title bar)


def root_windows(s, prop):
    """A window list on the root window, as the window manager keeps it."""
    out = run(["xprop", "-root", prop], s.env)
    return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)]


def scenario(s):
    server, app, ui, win, alert = wayland.alert_through_xwayland(s, MESSAGE, LEAD)
    state = s.net_wm_state(alert)
    check("_NET_WM_STATE_ABOVE" in state, f"the alert is not kept on top: {state}")
    wait_for(lambda: root_windows(s, "_NET_ACTIVE_WINDOW") == [alert], 5,
             "the alert to be the active window")
    check(win.has("ACTIVE"), "the alert is not active for AT-SPI")
    x, y, w, h, _ = s.geometry(alert)
    off = (x + w / 2 - harness.SCREEN[0] / 2, y + h / 2 - harness.SCREEN[1] / 2)
    check(max(abs(off[0]), abs(off[1])) <= TOLERANCE,
          f"the alert at {x},{y} {w}x{h} is not in the middle of the screen")

    # A window opened afterwards, as large as the screen and active.
    s._spawn(["xmessage", "-geometry", f"{harness.SCREEN[0]}x{harness.SCREEN[1]}+0+0",
              "opened after the alert"], "xmessage.log")
    other = wait_for(lambda: next((wid for wid, name in s._named(s.window_tree())
                                   if name == "xmessage"), None), 10, "the later window")
    wait_for(lambda: root_windows(s, "_NET_ACTIVE_WINDOW") == [other], 10,
             "the later window to be active")
    stacking = root_windows(s, "_NET_CLIENT_LIST_STACKING")  # bottom to top
    check(other in stacking and alert in stacking and
          stacking.index(alert) > stacking.index(other),
          f"the later window {other:#x} is above the alert {alert:#x}: {list(map(hex, stacking))}")

    wayland.ok_without_notification(s, server, app, ui, win)

if __name__ == "__main__":
    harness.main(scenario, "wayland_xwayland_kwin",
                 session_class=functools.partial(wayland.WaylandSession, xwayland=True,
                                                 compositor="kwin"))
