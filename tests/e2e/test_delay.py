"""Delay: an entry whose time has passed alerts at start; "Delay by" 1 writes
it back one minute after its due time, and the alert comes back then."""

import datetime as dt

from bellnote_e2e import runner
from bellnote_e2e.checks import check, wait_for
from bellnote_e2e.schedule import Entry, alert_text, now_second, read_schedule, write_schedule
from bellnote_e2e.settings import configured
from bellnote_e2e.ui import UPDATED_TEXT, Ui

MESSAGE = "Call the garage"
OTHER = Entry(dt.datetime(2099, 12, 31, 23, 59, 59), 2, "Far away", 0)


def scenario(s):
    configured(s)
    # Due 50 s ago: delayed by a minute it falls due again in 10 s.
    due = now_second() - dt.timedelta(seconds=50)
    write_schedule(s.schedule_file, [OTHER, Entry(due, 0, MESSAGE, 0)])
    app = s.start_app()
    ui = Ui(s, app)

    win = ui.wait_alert(timeout=5)
    check(ui.alert_text(win) == alert_text(due, MESSAGE), f"the alert reads {ui.alert_text(win)!r}")
    minutes = win.find(role="text", name="Delay minutes")
    check(minutes is not None and minutes.text() == "10",
          f"the minutes box starts with {minutes.text() if minutes else None!r}, not '10'")
    ui.set_text(minutes, "1")
    ui.press(win, "&Delay by")
    ui.answer(UPDATED_TEXT)
    wait_for(lambda: ui.alert_window() is None, 5, "the alert window to go")
    later = due + dt.timedelta(minutes=1)
    entries = read_schedule(s.schedule_file)
    check(entries == [OTHER, Entry(later, 0, MESSAGE, 0)],
          f"after the delay the schedule file holds {entries}")
    check(dt.datetime.now() < later, "the delay took longer than the test allows")

    win = wait_for(ui.alert_window, 20, "the delayed alert", interval=0.02)
    back_at = dt.datetime.now()
    check(later <= back_at < later + dt.timedelta(seconds=1.5),
          f"the delayed alert came at {back_at:%H:%M:%S.%f}, not at {later:%H:%M:%S}")
    check(ui.alert_text(win) == alert_text(later, MESSAGE),
          f"the delayed alert reads {ui.alert_text(win)!r}")
    minutes = win.find(role="text", name="Delay minutes")
    check(minutes.text() == "1", "the minutes box forgot the value typed before")


if __name__ == "__main__":
    runner.main(scenario, "delay")
