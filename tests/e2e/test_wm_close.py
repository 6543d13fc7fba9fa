"""A window manager that draws a close button on the alert anyway (openbox
does, whatever the window asks): Alt+F4, the title bar's close button and a
close request from outside (wmctrl -c: WM_DELETE_WINDOW) are refused. The
alert, the icon and the program stay; Ok still acknowledges. SIGTERM, as at
a session's end, still ends the program, with the alert up."""

import datetime as dt
import signal
import time

from bellnote_e2e import desktops, runner, steps
from bellnote_e2e.checks import check, run, wait_for
from bellnote_e2e.schedule import Entry, alert_text, now_second, read_schedule, write_schedule
from bellnote_e2e.settings import configured
from bellnote_e2e.ui import Ui

FIRST, SECOND = "Feed the cat", "Lock the door"
FIRST_IN = 4  # s from the start
SECOND_AFTER = 14  # s after the first


def still_there(s, app, ui, wid, how):
    time.sleep(0.7)  # what a close would have done is done by now
    check(app.running(), f"{how} ended Bellnote")
    check(s.x.geometry(wid)[4] == "IsViewable", f"{how} closed the alert")
    check(ui.alert_window() is not None, f"{how} took the alert away")
    check(app.find_tray_icon() is not None, f"{how} took the icon away")
    print(f"{how}: refused")


def close_button(s, wid):
    """The centre of the close button at the right end of openbox's title bar."""
    x, y, w, _, _ = s.x.geometry(wid)
    left, right, top, _ = s.x.frame_extents(wid)
    return x + w + right - top // 2, y - top // 2


def scenario(s):
    configured(s)
    first = now_second() + dt.timedelta(seconds=FIRST_IN)
    second = first + dt.timedelta(seconds=SECOND_AFTER)
    write_schedule(s.schedule_file, [Entry(first, 0, FIRST, 0), Entry(second, 0, SECOND, 0)])
    app = s.start_app()
    ui = Ui(s, app)

    win = wait_for(ui.alert_window, FIRST_IN + 10, "the first alert")
    check(ui.alert_text(win) == alert_text(first, FIRST), f"the alert reads {ui.alert_text(win)!r}")
    wid = wait_for(lambda: s.wm.managed_window("Bellnote", app.pid), 5,
                   "the alert's X window in openbox's frame")
    extents = s.x.frame_extents(wid)
    check(extents[2] > 5, f"openbox draws no title bar on the alert: {extents}")
    # The alert comes in the middle of the screen, with its title bar: the
    # frame that openbox adds after the window maps is allowed for.
    steps.wait_centred(s, wid, "the alert")

    run(["xdotool", "windowactivate", "--sync", str(wid)], s.env)
    s.x.key("alt+F4")
    still_there(s, app, ui, wid, "Alt+F4")

    run(["wmctrl", "-i", "-c", hex(wid)], s.env)
    still_there(s, app, ui, wid, "wmctrl -c")

    x, y = close_button(s, wid)
    s.x.click(x, y)
    still_there(s, app, ui, wid, f"the title bar's close button at {x},{y}")

    ui.press(ui.alert_window(), "&Ok")
    wait_for(lambda: ui.alert_window() is None, 5, "Ok to take the alert away")
    entries = read_schedule(s.schedule_file)
    check(entries == [Entry(second, 0, SECOND, 0)], f"after Ok the schedule holds {entries}")
    check(app.running() and app.find_tray_icon() is not None, "Ok ended Bellnote")

    win = wait_for(ui.alert_window, SECOND_AFTER + 10, "the second alert")
    check(ui.alert_text(win) == alert_text(second, SECOND), f"the alert reads {ui.alert_text(win)!r}")
    t0 = time.monotonic()
    app.proc.send_signal(signal.SIGTERM)
    code = app.wait_ended(timeout=5)
    check(code == -signal.SIGTERM, f"Bellnote ended with {code} on SIGTERM")
    wait_for(lambda: app.find_tray_icon() is None, 5, "the icon to leave the tray")
    print(f"SIGTERM ended Bellnote in {time.monotonic() - t0:.2f} s")


if __name__ == "__main__":
    runner.main(scenario, "wm_close", desktop=desktops.openbox())
