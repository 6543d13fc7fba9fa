"""A Wayland desktop with XWayland (KWin): Bellnote, given only
WAYLAND_DISPLAY and XWayland's DISPLAY, runs through XWayland, so its alert
stays on top: centred and active when it comes, and a window opened after it
stays below it even though that window is active then. Ok acknowledges the
alert; no desktop notification goes out.
The menu that the icon exports to the panel opens the about box."""

from bellnote_e2e import desktops, runner, steps
from bellnote_e2e.checks import check, wait_for
from bellnote_e2e.x11 import SCREEN

MESSAGE = "Stretch your legs"
LEAD = 6  # s from writing the schedule to the due second: room for start-up
TOLERANCE = 24  # px between the alert's centre and the screen's (the title bar)


def scenario(s):
    # Every move of every window, for a failed run's logs.
    s.spawn(["xev", "-root", "-event", "substructure"], "xev.log")
    server, app, ui, win, alert = steps.alert_through_xwayland(s, MESSAGE, LEAD)
    state = s.x.net_wm_state(alert)
    check("_NET_WM_STATE_ABOVE" in state, f"the alert is not kept on top: {state}")
    wait_for(lambda: s.x.root_windows("_NET_ACTIVE_WINDOW") == [alert], 5,
             "the alert to be the active window")
    check(win.has("ACTIVE"), "the alert is not active for AT-SPI")
    x, y, w, h, _ = s.x.geometry(alert)
    off = (x + w / 2 - SCREEN[0] / 2, y + h / 2 - SCREEN[1] / 2)
    check(max(abs(off[0]), abs(off[1])) <= TOLERANCE,
          f"the alert at {x},{y} {w}x{h} is not in the middle of the screen (its frame "
          f"{s.x.frame_extents(alert)}; xev.log has how it got there)")

    # A window opened afterwards, as large as the screen and active.
    s.spawn(["xmessage", "-geometry", f"{SCREEN[0]}x{SCREEN[1]}+0+0",
             "opened after the alert"], "xmessage.log")
    other = wait_for(lambda: next((wid for wid, name in s.x.named(s.x.window_tree())
                                   if name == "xmessage"), None), 10, "the later window")
    wait_for(lambda: s.x.root_windows("_NET_ACTIVE_WINDOW") == [other], 10,
             "the later window to be active")
    stacking = s.x.root_windows("_NET_CLIENT_LIST_STACKING")  # bottom to top
    check(other in stacking and alert in stacking and
          stacking.index(alert) > stacking.index(other),
          f"the later window {other:#x} is above the alert {alert:#x}: {list(map(hex, stacking))}")

    steps.ok_without_notification(s, server, app, ui, win)

if __name__ == "__main__":
    runner.main(scenario, "wayland_xwayland_kwin",
                desktop=desktops.wayland("kwin", xwayland=True))
