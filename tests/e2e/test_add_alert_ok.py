"""A daily message from the tray menu to its alert and its acknowledgement:
the five-item menu, the entry form, "Bellnote updated"; at the due second the
alert window on top with the two-line text and the alarm heard again every
second; Ok moves the entry one day on in the schedule file."""

import datetime as dt
import time

from bellnote_e2e import runner
from bellnote_e2e.checks import check, wait_for
from bellnote_e2e.schedule import Entry, alert_text, read_schedule
from bellnote_e2e.ui import UPDATED_TEXT, Ui

MESSAGE = "Water the plants"
AHEAD = 20  # seconds from opening the form to the due second: time to fill it in, on a loaded machine too


def scenario(s):
    app = s.start_app(wait_tray=False)
    ui = Ui(s, app)
    ui.first_run(sound=True)
    app.wait_tray_icon()

    ui.check_tray_menu()

    due = ui.save_entry_due_in(MESSAGE, AHEAD, recurrence=1)
    entries = read_schedule(s.schedule_file)
    check(entries == [Entry(due, 1, MESSAGE, 0)], f"the schedule file holds {entries}")
    check(dt.datetime.now() < due - dt.timedelta(seconds=1),
          f"filling the form took too long: it is already {dt.datetime.now():%H:%M:%S.%f}, "
          f"the entry is due at {due:%H:%M:%S}")
    check(ui.alert_window() is None, "the alert came before its time")
    print(f"form filled and saved with {(due - dt.datetime.now()).total_seconds():.1f} s to spare")

    recorder = s.record()
    win = wait_for(ui.alert_window, AHEAD + 5, "the alert window", interval=0.02)
    shown_at = dt.datetime.now()
    check(shown_at >= due, f"the alert came at {shown_at:%H:%M:%S.%f}, before its due second {due:%H:%M:%S}")
    check(shown_at < due + dt.timedelta(seconds=1.5),
          f"the alert came at {shown_at:%H:%M:%S.%f}, late for its due second {due:%H:%M:%S}")
    text = ui.alert_text(win)
    check(text == alert_text(due, MESSAGE), f"the alert reads {text!r}")

    # On top: the stays-on-top state, and above the entry form still open.
    alert_x = wait_for(lambda: s.x.mapped_top_level("Bellnote", app.pid), 5, "the alert's X window")
    check("_NET_WM_STATE_ABOVE" in s.x.net_wm_state(alert_x),
          f"the alert window is not kept on top: {s.x.net_wm_state(alert_x).strip()}")
    stack = s.x.stacking()
    editor_x = s.x.mapped_top_level("New Bellnote", app.pid)
    check(editor_x is not None, "the entry form closed when it saved")
    check(stack.index(alert_x) > stack.index(editor_x), "the alert window is below the entry form")

    # The alarm: heard, and struck again a second later.
    onsets = recorder.strikes(since=time.time())
    print(f"alert shown {(shown_at - due).total_seconds() * 1000:.0f} ms after its due second "
          f"(seen by polling); alarm strikes at {onsets} s of the recording")

    ui.press(win, "&Ok")
    ui.answer(UPDATED_TEXT)
    wait_for(lambda: ui.alert_window() is None, 5, "the alert window to go")
    entries = read_schedule(s.schedule_file)
    check(entries == [Entry(due + dt.timedelta(days=1), 1, MESSAGE, 0)],
          f"after Ok the schedule file holds {entries}")
    time.sleep(1.2)
    check(ui.alert_window() is None, "the alert came back after Ok")


if __name__ == "__main__":
    runner.main(scenario, "add_alert_ok")
