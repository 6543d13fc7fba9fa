"""A covered alert on KDE Plasma (X11), with KWin's stacking and plasmashell's
own notifications (watched on the bus, not replaced). A window that goes
full-screen and takes the focus while the alert is up must not leave the user
without a cue: either the alert comes back on top, or Bellnote sends it as a
critical, lasting notification, withdrawn once the alert is in sight again and
when Ok takes it away. An alert that falls due while a full-screen window is
up and active comes on top, and no notification goes out for it."""

import datetime as dt
import os
import time

from bellnote_e2e import desktops, runner
from bellnote_e2e.checks import check, run, wait_for
from bellnote_e2e.kde import start_monitor
from bellnote_e2e.schedule import Entry, alert_text, now_second, read_schedule, write_schedule
from bellnote_e2e.settings import configured
from bellnote_e2e.ui import Ui
from test_fullscreen_cover import above, full_screen_window, go_full_screen

FIRST, SECOND = "Take the bread out", "Ring the school"
FIRST_IN = 5  # s from the start
SECOND_AFTER = 25  # s after the first: once the first is dealt with
IN_SIGHT_WITHIN = 6  # s: the alert on top again, or its notification out


def sent(log):
    """The notifications Bellnote sent and withdrew, in order."""
    return [c for c in log.calls() if c["method"] in ("Notify", "CloseNotification")]


def notified(log, count, body):
    """Waits for the count-th call to be a Notify of the alert's text, as a
    critical notification that stays; returns the id the server gave it."""
    wait_for(lambda: len(sent(log)) >= count and len(log.calls("NotifyReturn")) >= (count + 1) // 2,
             IN_SIGHT_WITHIN, "the alert's notification")
    call = sent(log)[count - 1]
    expected = {"method": "Notify", "app_name": "Bellnote", "replaces_id": 0,
                "app_icon": "org.example.Bellnote", "summary": "Bellnote", "body": body,
                "actions": [], "hints": {"urgency": ["Byte", 2]}, "expire_timeout": 0}
    check(call == expected, f"Bellnote sent {call}")
    return log.calls("NotifyReturn")[-1]["id"]


def withdrawn(log, count, notification_id):
    wait_for(lambda: len(sent(log)) >= count, 5, "the notification to be withdrawn")
    call = sent(log)[count - 1]
    check(call == {"method": "CloseNotification", "id": notification_id},
          f"Bellnote sent {call}, not the withdrawal of notification {notification_id}")


def scenario(s):
    log = start_monitor(s)
    configured(s)
    first = now_second() + dt.timedelta(seconds=FIRST_IN)
    second = first + dt.timedelta(seconds=SECOND_AFTER)
    write_schedule(s.schedule_file, [Entry(first, 0, FIRST, 0), Entry(second, 0, SECOND, 0)])
    app = s.start_app(wait_tray=False)
    ui = Ui(s, app)

    win = wait_for(ui.alert_window, FIRST_IN + 10, "the first alert")
    first_text = alert_text(first, FIRST)
    check(ui.alert_text(win) == first_text, f"the alert reads {ui.alert_text(win)!r}")
    alert = wait_for(lambda: s.wm.managed_window("Bellnote", app.pid), 5, "the alert's X window")
    time.sleep(1.5)  # the alert settles on top
    check(not sent(log), f"a notification went out for an alert in sight: {sent(log)}")

    # A window goes full-screen over it and takes the focus.
    proc, full = full_screen_window(s)
    print(f"right after going full-screen, KWin stacks it "
          f"{'above' if above(s, full, alert) else 'below'} the alert")
    t0 = time.monotonic()
    wait_for(lambda: above(s, alert, full) or sent(log), IN_SIGHT_WITHIN,
             "the alert on top again or its notification")
    took = time.monotonic() - t0
    time.sleep(1)  # what the user sees once KWin and Plasma have drawn it
    on_top = above(s, alert, full)
    shot = os.path.join(s.artifacts, "e2e-plasma_cover-later.png")
    s.screenshot(shot)
    print(f"after {took:.1f} s: {'the alert is on top again' if on_top else 'notified'}; "
          f"screenshot {shot}")
    if not on_top:
        first_id = notified(log, 1, first_text)
        check(ui.alert_window() is not None, "the alert went")

        # In sight again (the window leaves full-screen): the notification goes.
        run(["wmctrl", "-i", "-r", hex(full), "-b", "remove,fullscreen"], s.env)
        withdrawn(log, 2, first_id)
        wait_for(lambda: above(s, alert, full), 5, "the alert above the window again")

        # Covered again, then Ok: the notification goes with the alert.
        go_full_screen(s, full)
        again = notified(log, 3, first_text)
        # Ok through the accessible action: the pointer cannot reach a covered
        # alert.
        s.atspi.press(ui.button(ui.alert_window(), "Ok"))
        wait_for(lambda: ui.alert_window() is None, 5, "Ok to take the alert away")
        withdrawn(log, 4, again)
    else:
        check(not sent(log), f"a notification went out for an alert on top: {sent(log)}")
        ui.press(ui.alert_window(), "Ok")
        wait_for(lambda: ui.alert_window() is None, 5, "Ok to take the alert away")
    entries = read_schedule(s.schedule_file)
    check(entries == [Entry(second, 0, SECOND, 0)], f"after Ok the schedule holds {entries}")

    # Due while the full-screen window is up and active: the alert comes on top.
    check("_NET_WM_STATE_FULLSCREEN" in s.x.net_wm_state(full), "the window left full-screen")
    run(["wmctrl", "-i", "-a", hex(full)], s.env)
    wait_for(lambda: s.x.root_windows("_NET_ACTIVE_WINDOW") == [full], 5,
             "the full-screen window to be active")
    before = len(sent(log))
    win = wait_for(ui.alert_window, max(0, (second - now_second()).total_seconds()) + 10,
                   "the second alert")
    check(ui.alert_text(win) == alert_text(second, SECOND), f"the alert reads {ui.alert_text(win)!r}")
    alert = wait_for(lambda: s.wm.managed_window("Bellnote", app.pid), 5, "the alert's X window")
    wait_for(lambda: above(s, alert, full), 5, "the second alert above the full-screen window")
    time.sleep(3)
    check(above(s, alert, full), "the second alert went below the full-screen window")
    shot = os.path.join(s.artifacts, "e2e-plasma_cover-earlier.png")
    s.screenshot(shot)
    print(f"the alert over a window full-screen before it: {shot}")
    check(len(sent(log)) == before,
          f"a notification went out for an alert on top: {sent(log)[before:]}")
    ui.press(win, "Ok")
    wait_for(lambda: ui.alert_window() is None, 5, "Ok to take the second alert away")
    check(read_schedule(s.schedule_file) == [],
          f"the schedule still holds {read_schedule(s.schedule_file)}")
    proc.terminate()


if __name__ == "__main__":
    runner.main(scenario, "plasma_cover", desktop=desktops.plasma())
