"""A Wayland desktop with XWayland (KWin): Bellnote, given only
WAYLAND_DISPLAY and XWayland's DISPLAY, runs through XWayland, so its alert
stays on top: centred (with the frame KWin puts round it) and active when it
comes, and a window opened after it stays below it even though that window is
active then. Ok acknowledges the alert; no desktop notification goes out.
The menu that the icon exports to the panel opens the about box."""

from bellnote_e2e import desktops, runner, steps, wayland
from bellnote_e2e.checks import check, wait_for
from bellnote_e2e.x11 import SCREEN

MESSAGE = "Stretch your legs"
LEAD = 6  # s from writing the schedule to the due second: room for start-up


def scenario(s):
    # Every move of every window, for a failed run's logs.
    s.spawn(["xev", "-root", "-event", "substructure"], "xev.log")
    server, app, ui, win, alert = steps.alert_through_xwayland(s, MESSAGE, LEAD)
    state = s.x.net_wm_state(alert)
    check("_NET_WM_STATE_ABOVE" in state, f"the alert is not kept on top: {state}")
    wait_for(lambda: s.x.root_windows("_NET_ACTIVE_WINDOW") == [alert], 5,
             "the alert to be the active window")
    check(win.has("ACTIVE"), "the alert is not active for AT-SPI")
    # With the frame KWin puts round it once it maps (xev.log of a failed run
    # has how the windows moved).
    frame = (wayland.BORDER, wayland.BORDER, wayland.TITLE_BAR, wayland.BORDER)
    wait_for(lambda: s.x.frame_extents(alert) == frame, 5,
             f"KWin's frame {frame} round the alert")
    steps.wait_centred(s, alert, "the alert")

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
