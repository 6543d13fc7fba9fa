"""A desktop without a notification area: a few seconds after the start
Bellnote says once, in a box and on standard error, that it keeps running and
how to end it; alerts still come; `Bellnote --quit` from a terminal without a
display ends it."""

import datetime as dt
import time

from bellnote_e2e import desktops, runner
from bellnote_e2e.app import quit_command
from bellnote_e2e.checks import check, wait_for
from bellnote_e2e.schedule import Entry, alert_text, now_second, read_schedule, write_schedule
from bellnote_e2e.settings import configured
from bellnote_e2e.ui import Ui

NOTICE = ("No notification area was found. Bellnote keeps running and shows its alerts; its "
          "icon appears when a notification area starts (on GNOME: the AppIndicator extension). "
          "Starting Bellnote again, from the application menu or a terminal, opens its choices. "
          "To end it, run: Bellnote --quit")
MESSAGE = "Call the plumber"
DUE_IN = 12  # s from the start: after the notice


def scenario(s):
    configured(s)
    due = now_second() + dt.timedelta(seconds=DUE_IN)
    write_schedule(s.schedule_file, [Entry(due, 0, MESSAGE, 0)])
    started = time.monotonic()
    app = s.start_app(wait_tray=False)
    ui = Ui(s, app)

    box = ui.message_box(contains="No notification area", timeout=15)
    after = time.monotonic() - started
    check(after >= 2, f"the notice came {after:.1f} s after the start: no time for a panel")
    text = ui.box_text(box)
    check(text == NOTICE, f"the notice reads {text!r}")
    check(box.name == "Bellnote", f"the notice is titled {box.name!r}")
    lines = s.notices()
    check(lines == [NOTICE], f"standard error has {lines!r}")
    print(f"the notice came {after:.1f} s after the start")
    ui.press(box, "OK")
    wait_for(lambda: ui.window(pred=lambda w: w.role in ("alert", "dialog")) is None, 5,
             "the notice to close")
    check(app.running(), "Bellnote ended with the notice")

    # Without an icon the alerts still come.
    win = wait_for(ui.alert_window, DUE_IN + 10, "the alert window")
    check(ui.alert_text(win) == alert_text(due, MESSAGE), f"the alert reads {ui.alert_text(win)!r}")
    ui.press(win, "&Ok")
    wait_for(lambda: ui.alert_window() is None, 5, "the alert to go")
    check(read_schedule(s.schedule_file) == [], "Ok did not acknowledge the entry")
    time.sleep(1)
    notices = s.notices()
    check(notices == [NOTICE], f"the notice was not given once: {notices!r}")
    check(ui.window(pred=lambda w: w.role in ("alert", "dialog")) is None,
          "a second notice came")

    t0 = time.monotonic()
    p = quit_command(s)
    took = time.monotonic() - t0
    check(p.returncode == 0, f"Bellnote --quit ended with {p.returncode}: {p.stderr!r}")
    check(not p.stdout and not p.stderr, f"Bellnote --quit printed {p.stdout!r} {p.stderr!r}")
    check(not app.running(), "Bellnote --quit came back while Bellnote still runs")
    code = app.wait_ended(timeout=5)
    check(code == 0, f"Bellnote ended with {code}")
    print(f"Bellnote --quit ended it in {took:.2f} s")


if __name__ == "__main__":
    runner.main(scenario, "no_tray", desktop=desktops.no_tray())
