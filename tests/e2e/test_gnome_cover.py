"""GNOME Shell on X11: a window that goes full-screen and takes the focus while
the alert is up. Bellnote puts the alert on top again each tick and, while it
stays covered, sends it to the Shell's own notification service as a
critical, lasting notification, withdrawn once the alert is in sight and on
Ok. Whichever the Shell allows, the person is not left without a cue: the
alert on top, or the notification out. An alert that falls due while a
full-screen window is up comes on top of it."""

import datetime as dt
import os
import subprocess
import time

from bellnote_e2e import desktops, runner
from bellnote_e2e.checks import check, run, wait_for
from bellnote_e2e.gnome import NotifyWatch, settled_screenshot
from bellnote_e2e.schedule import Entry, alert_text, now_second, read_schedule, write_schedule
from bellnote_e2e.settings import configured
from bellnote_e2e.steps import alert_x_window
from bellnote_e2e.ui import Ui

FIRST, SECOND = "Feed the cat", "Lock the door"
FIRST_IN = 5  # s from the start
SECOND_AFTER = 25  # s after the first: once the first is dealt with
IN_SIGHT_WITHIN = 6  # s: the alert on top again, or its notification out


def above(s, upper, lower):
    stacking = s.x.root_windows("_NET_CLIENT_LIST_STACKING")
    return upper in stacking and lower in stacking and \
        stacking.index(upper) > stacking.index(lower)


def bellnote_calls(watch):
    return [c for c in watch.notifications()
            if c["method"] == "CloseNotification" or c.get("app_name") == "Bellnote"]


def full_screen_window(s):
    """A plain X client (xmessage) that goes full-screen and takes the focus."""
    proc = s.spawn(["xmessage", "-title", "Fullscreen", "-center", "A window gone full-screen"],
                   "xmessage.log")
    wid = wait_for(lambda: next((w for w, n in s.x.named(s.x.window_tree())
                                 if n == "Fullscreen" and s.x.geometry(w)[4] == "IsViewable"),
                                None), 10, "the xmessage window")
    go_full_screen(s, wid)
    return proc, wid


def go_full_screen(s, wid):
    run(["wmctrl", "-i", "-r", hex(wid), "-b", "add,fullscreen"], s.env)
    run(["wmctrl", "-i", "-a", hex(wid)], s.env)
    wait_for(lambda: "_NET_WM_STATE_FULLSCREEN" in s.x.net_wm_state(wid), 5,
             "the window to be full-screen")
    wait_for(lambda: s.x.root_windows("_NET_ACTIVE_WINDOW") == [wid], 5,
             "the full-screen window to have the focus")


def expected_notify(text):
    return {"method": "Notify", "app_name": "Bellnote", "replaces_id": 0,
            "app_icon": "org.example.Bellnote", "summary": "Bellnote", "body": text,
            "actions": [], "urgency": ("byte", 2), "expire_timeout": 0}


def without_id(call):
    return {k: v for k, v in call.items() if k != "id"}


def scenario(s):
    for tool in ("xmessage", "wmctrl"):
        check(subprocess.run(["which", tool], capture_output=True).returncode == 0,
              f"{tool} is missing -- run scripts/setup.sh --tests")
    watch = NotifyWatch(s)
    configured(s)
    first = now_second() + dt.timedelta(seconds=FIRST_IN)
    second = first + dt.timedelta(seconds=SECOND_AFTER)
    write_schedule(s.schedule_file, [Entry(first, 0, FIRST, 0), Entry(second, 0, SECOND, 0)])
    app = s.start_app(wait_tray=False)
    ui = Ui(s, app)

    win = wait_for(ui.alert_window, FIRST_IN + 10, "the first alert")
    first_text = alert_text(first, FIRST)
    check(ui.alert_text(win) == first_text, f"the alert reads {ui.alert_text(win)!r}")
    alert = wait_for(lambda: alert_x_window(s, app.pid), 5, "the alert's X window")
    wait_for(lambda: alert in s.x.root_windows("_NET_CLIENT_LIST_STACKING"), 5,
             "the Shell to manage the alert")
    time.sleep(1.5)  # the alert settles on top
    check(not bellnote_calls(watch), f"a notification went out for an alert in sight: "
                                     f"{bellnote_calls(watch)}")

    # A window goes full-screen over it and takes the focus.
    proc, full = full_screen_window(s)
    covered = above(s, full, alert)
    print(f"right after going full-screen, the Shell stacks it "
          f"{'above' if covered else 'below'} the alert")
    t0 = time.monotonic()
    wait_for(lambda: above(s, alert, full) or watch.seen("Notify") and bellnote_calls(watch),
             IN_SIGHT_WITHIN, "the alert on top again or its notification")
    took = time.monotonic() - t0
    on_top = above(s, alert, full)
    shot = os.path.join(s.artifacts, "e2e-gnome_cover-covered.png")
    # On top, the alert must also be what the screen shows there.
    settled_screenshot(s, shot, alert, behind=full) if on_top else settled_screenshot(s, shot)
    print(f"after {took:.1f} s: {'the alert is on top again' if on_top else 'notified'}; "
          f"screenshot {shot}")
    if not on_top:
        calls = wait_for(lambda: bellnote_calls(watch), 5, "the notification")
        check([without_id(c) for c in calls] == [expected_notify(first_text)],
              f"the Shell received {calls}")
        shown_id = wait_for(lambda: calls[0].get("id"), 5, "the Shell's id for the notification")
        check(ui.alert_window() is not None, "the alert went")

        # In sight again (the window leaves full-screen): the notification goes.
        run(["wmctrl", "-i", "-r", hex(full), "-b", "remove,fullscreen"], s.env)
        wait_for(lambda: len(bellnote_calls(watch)) >= 2, 5, "the notification to be withdrawn")
        check(bellnote_calls(watch)[1] == {"method": "CloseNotification", "id": shown_id},
              f"the Shell received {bellnote_calls(watch)}")
        wait_for(lambda: above(s, alert, full), 5, "the alert above the window again")

        # Covered again, then Ok: the notification goes with the alert.
        go_full_screen(s, full)
        wait_for(lambda: len(bellnote_calls(watch)) >= 3, IN_SIGHT_WITHIN,
                 "the notification again")
        s.atspi.press(ui.button(ui.alert_window(), "Ok"))
        wait_for(lambda: ui.alert_window() is None, 5, "Ok to take the alert away")
        wait_for(lambda: len(bellnote_calls(watch)) >= 4, 5, "the notification to go")
        calls = bellnote_calls(watch)
        again = calls[2].get("id")
        check(without_id(calls[2]) == expected_notify(first_text)
              and calls[3] == {"method": "CloseNotification", "id": again},
              f"the Shell received {calls}")
    else:
        check(not bellnote_calls(watch), f"a notification went out for an alert on top: "
                                         f"{bellnote_calls(watch)}")
        s.atspi.press(ui.button(ui.alert_window(), "Ok"))
        wait_for(lambda: ui.alert_window() is None, 5, "Ok to take the alert away")
    entries = read_schedule(s.schedule_file)
    check(entries == [Entry(second, 0, SECOND, 0)], f"after Ok the schedule holds {entries}")

    # Due while the full-screen window is up and active: the alert comes on top.
    check("_NET_WM_STATE_FULLSCREEN" in s.x.net_wm_state(full), "the window left full-screen")
    run(["wmctrl", "-i", "-a", hex(full)], s.env)
    before = len(bellnote_calls(watch))
    win = wait_for(ui.alert_window, max(0, (second - now_second()).total_seconds()) + 10,
                   "the second alert")
    check(ui.alert_text(win) == alert_text(second, SECOND),
          f"the alert reads {ui.alert_text(win)!r}")
    alert = wait_for(lambda: alert_x_window(s, app.pid), 5, "the second alert's X window")
    wait_for(lambda: above(s, alert, full), 5, "the second alert above the full-screen window")
    time.sleep(3)
    check(above(s, alert, full), "the second alert went below the full-screen window")
    shot = os.path.join(s.artifacts, "e2e-gnome_cover-due-over-full-screen.png")
    settled_screenshot(s, shot, alert)
    print(f"the second alert over the full-screen window: {shot}")
    check(len(bellnote_calls(watch)) == before,
          f"a notification went out for an alert on top: {bellnote_calls(watch)[before:]}")
    s.atspi.press(ui.button(win, "Ok"))
    wait_for(lambda: ui.alert_window() is None, 5, "Ok to take the second alert away")
    check(read_schedule(s.schedule_file) == [],
          f"after Ok the schedule holds {read_schedule(s.schedule_file)}")
    proc.terminate()
    watch.stop()


if __name__ == "__main__":
    runner.main(scenario, "gnome_cover", desktop=desktops.gnome())
