"""Openbox keeps a full-screen window that has the focus above every other
window, the alert too, although the alert asks to stay on top. A window that
goes full-screen and takes the focus while the alert is up covers it; then
Bellnote puts the alert on top again and, while it stays covered, sends it as
a critical, lasting desktop notification, withdrawn once the alert is in
sight again and when Ok takes the alert away. An alert that falls due while a
full-screen window is up comes on top, and no notification goes out."""

import datetime as dt
import os
import subprocess
import time

from bellnote_e2e import desktops, runner
from bellnote_e2e.checks import check, run, wait_for
from bellnote_e2e.notifications import start_server
from bellnote_e2e.schedule import Entry, alert_text, now_second, read_schedule, write_schedule
from bellnote_e2e.settings import configured
from bellnote_e2e.ui import Ui

FIRST, SECOND = "Feed the cat", "Lock the door"
FIRST_IN = 4  # s from the start
SECOND_AFTER = 30  # s after the first: once the first is dealt with
IN_SIGHT_WITHIN = 6  # s: the alert on top again, or its notification out


def client_stacking(s):
    """The window manager's client list, bottom to top."""
    return s.x.root_windows("_NET_CLIENT_LIST_STACKING")


def notifications(server):
    return [c for c in server.calls() if c["method"] in ("Notify", "CloseNotification")]


def above(s, upper, lower):
    stacking = client_stacking(s)
    return upper in stacking and lower in stacking and \
        stacking.index(upper) > stacking.index(lower)


def framed_window(s, name):
    """The viewable window `name` that openbox manages (xmessage, an X
    toolkit client, names no process)."""
    for wid, n in s.x.named(s.x.window_tree()):
        if n == name and s.x.frame_extents(wid) and s.x.geometry(wid)[4] == "IsViewable":
            return wid
    return None


def full_screen_window(s):
    """A plain X client (xmessage) that goes full-screen and takes the focus."""
    proc = s.spawn(["xmessage", "-title", "Fullscreen", "-center", "A window gone full-screen"],
                   "xmessage.log")
    wid = wait_for(lambda: framed_window(s, "Fullscreen"), 10, "the xmessage window")
    go_full_screen(s, wid)
    return proc, wid


def go_full_screen(s, wid):
    run(["wmctrl", "-i", "-r", hex(wid), "-b", "add,fullscreen"], s.env)
    run(["wmctrl", "-i", "-a", hex(wid)], s.env)
    wait_for(lambda: "_NET_WM_STATE_FULLSCREEN" in s.x.net_wm_state(wid), 5,
             "the window to be full-screen")


def scenario(s):
    for tool in ("xmessage", "wmctrl", "xprop"):
        check(subprocess.run(["which", tool], capture_output=True).returncode == 0,
              f"{tool} is missing -- run scripts/setup.sh --tests")
    # This server takes no markup: the body comes as the alert's plain text.
    server = start_server(s, ("body",))
    configured(s)
    first = now_second() + dt.timedelta(seconds=FIRST_IN)
    second = first + dt.timedelta(seconds=SECOND_AFTER)
    write_schedule(s.schedule_file, [Entry(first, 0, FIRST, 0), Entry(second, 0, SECOND, 0)])
    app = s.start_app()
    ui = Ui(s, app)

    win = wait_for(ui.alert_window, FIRST_IN + 10, "the first alert")
    first_text = alert_text(first, FIRST)
    check(ui.alert_text(win) == first_text, f"the alert reads {ui.alert_text(win)!r}")
    alert = wait_for(lambda: s.wm.managed_window("Bellnote", app.pid), 5, "the alert's X window")
    time.sleep(1.5)  # the alert settles on top
    check(not notifications(server), f"a notification came for an alert in sight: "
                                     f"{notifications(server)}")

    # A window goes full-screen over it and takes the focus.
    proc, full = full_screen_window(s)
    covered = above(s, full, alert)
    print(f"right after going full-screen, the window manager stacks it "
          f"{'above' if covered else 'below'} the alert")
    t0 = time.monotonic()
    wait_for(lambda: above(s, alert, full) or server.calls("Notify"), IN_SIGHT_WITHIN,
             "the alert on top again or its notification")
    took = time.monotonic() - t0
    on_top = above(s, alert, full)
    shot = os.path.join(s.artifacts, "e2e-fullscreen_cover.png")
    s.screenshot(shot)
    print(f"after {took:.1f} s: {'the alert is on top again' if on_top else 'notified'}; "
          f"screenshot {shot}")
    if not on_top:
        calls = wait_for(lambda: notifications(server), 5, "the notification")
        expected = {"method": "Notify", "app_name": "Bellnote", "replaces_id": 0,
                    "app_icon": "org.example.Bellnote", "summary": "Bellnote",
                    "body": first_text, "actions": [], "hints": {"urgency": ["Byte", 2]},
                    "expire_timeout": 0}
        check(calls == [expected], f"the server received {calls}")
        check(ui.alert_window() is not None, "the alert went")

        # In sight again (the window leaves full-screen): the notification goes.
        run(["wmctrl", "-i", "-r", hex(full), "-b", "remove,fullscreen"], s.env)
        wait_for(lambda: len(notifications(server)) >= 2, 5, "the notification to be withdrawn")
        check(notifications(server)[1] == {"method": "CloseNotification", "id": 42},
              f"the server received {notifications(server)}")
        wait_for(lambda: above(s, alert, full), 5, "the alert above the window again")

        # Covered again, then Ok: the notification goes with the alert.
        go_full_screen(s, full)
        wait_for(lambda: len(notifications(server)) >= 3, IN_SIGHT_WITHIN,
                 "the notification again")
        s.atspi.press(ui.button(ui.alert_window(), "Ok"))
        wait_for(lambda: ui.alert_window() is None, 5, "Ok to take the alert away")
        wait_for(lambda: len(notifications(server)) >= 4, 5, "the notification to go")
        calls = notifications(server)
        check(calls[2]["method"] == "Notify" and calls[2]["body"] == first_text
              and calls[3] == {"method": "CloseNotification", "id": 43},
              f"the server received {calls}")
    else:
        s.atspi.press(ui.button(ui.alert_window(), "Ok"))
        wait_for(lambda: ui.alert_window() is None, 5, "Ok to take the alert away")
    entries = read_schedule(s.schedule_file)
    check(entries == [Entry(second, 0, SECOND, 0)], f"after Ok the schedule holds {entries}")

    # Due while the full-screen window is up and active: the alert comes on top.
    check("_NET_WM_STATE_FULLSCREEN" in s.x.net_wm_state(full), "the window left full-screen")
    run(["wmctrl", "-i", "-a", hex(full)], s.env)
    before = len(notifications(server))
    win = wait_for(ui.alert_window, max(0, (second - now_second()).total_seconds()) + 10,
                   "the second alert")
    check(ui.alert_text(win) == alert_text(second, SECOND), f"the alert reads {ui.alert_text(win)!r}")
    alert = wait_for(lambda: s.wm.managed_window("Bellnote", app.pid), 5, "the alert's X window")
    wait_for(lambda: above(s, alert, full), 5, "the second alert above the full-screen window")
    time.sleep(3)
    check(above(s, alert, full), "the second alert went below the full-screen window")
    check(len(notifications(server)) == before,
          f"a notification came for an alert on top: {notifications(server)[before:]}")
    s.atspi.press(ui.button(win, "Ok"))
    wait_for(lambda: ui.alert_window() is None, 5, "Ok to take the second alert away")
    proc.terminate()


if __name__ == "__main__":
    runner.main(scenario, "fullscreen_cover", desktop=desktops.openbox())
