"""Bellnote on KDE Plasma (X11): its icon shows in the system tray of
plasmashell's panel; the alert maps on time, as KWin frames it, and Ok takes
it away; a right click on the icon shows the panel's own menu for it, with
the five items, and an item picked there opens its window; Close ends Bellnote
after the confirmation, and the icon leaves the tray."""

import datetime as dt
import os

from bellnote_e2e import desktops, panel_menu, runner
from bellnote_e2e.checks import Failure, check, wait_for
from bellnote_e2e.schedule import Entry, alert_text, now_second, read_schedule, write_schedule
from bellnote_e2e.settings import configured
from bellnote_e2e.ui import Ui
from bellnote_e2e.x11 import MapWatch

MESSAGE = "Call the plumber"
LEAD = 6  # s from writing the schedule to the due second: room for start-up
LATEST = 0.25  # s after the due second


def pick(s, plasma, icon, caption, shot=None):
    """Right-clicks the icon in the tray, checks the panel's menu and picks
    `caption`; `shot`: where to keep a picture of the open menu."""
    panel_menu.pick(s, *icon.centre(), plasma.menu_items, caption, shot=shot)


def scenario(s):
    plasma = s.desktop.trays[0]
    configured(s)
    watch = MapWatch(s)
    due = now_second() + dt.timedelta(seconds=LEAD)
    write_schedule(s.schedule_file, [Entry(due, 0, MESSAGE, 0)])
    app = s.start_app(wait_tray=False)
    ui = Ui(s, app)
    item = s.items.wait(app)

    # The icon, in the tray of the panel (which lays itself out again as
    # icons come).
    icon = wait_for(lambda: plasma.icon("Bellnote"), 15, "Bellnote's icon in Plasma's tray")
    px, py, pw, ph = wait_for(plasma.panel_rect, 5, "plasmashell's panel")

    def in_panel():
        x, y, w, h = icon.extents()
        return px <= x and x + w <= px + pw and py <= y and y + h <= py + ph and min(w, h) >= 16
    try:
        wait_for(in_panel, 5, "the icon in the panel")
    except Failure:
        raise Failure(f"the icon at {icon.extents()} lies outside the panel at "
                      f"{px},{py} {pw}x{ph}, or is too small")

    # The alert maps on time and Ok takes it away.
    alert = wait_for(lambda: s.wm.managed_window("Bellnote", app.pid), LEAD + 5,
                     "the alert's X window", interval=0.02)
    frame = s.x.frame_of(alert)
    mapped = wait_for(lambda: watch.mapped_at(frame), 5, "the alert's frame to map")
    watch.stop()
    late = mapped - due.timestamp()
    print(f"the alert mapped {late * 1000:.0f} ms after its due second {due:%H:%M:%S}")
    check(0 <= late < LATEST, f"the alert mapped {late * 1000:.0f} ms after its due second")
    win = ui.wait_alert(timeout=5)
    check(ui.alert_text(win) == alert_text(due, MESSAGE), f"the alert reads {ui.alert_text(win)!r}")
    ui.press(win, "Ok")
    wait_for(lambda: ui.alert_window() is None, 5, "the alert to go")
    check(read_schedule(s.schedule_file) == [],
          f"the schedule still holds {read_schedule(s.schedule_file)}")

    # The panel's menu for the icon.
    pick(s, plasma, icon, "A&bout Bellnote",
         shot=os.path.join(s.artifacts, "e2e-plasma_tray-menu.png"))
    panel_menu.about_box_then_escape(s, ui, app,
                                     lambda name: s.wm.managed_window(name, app.pid))

    pick(s, plasma, icon, "&Close Bellnote")
    code = panel_menu.cancel_ends(ui, app)
    check(code == 0, f"Bellnote ended with {code}")
    wait_for(lambda: all(i.partition("/")[0] != item.service for i in s.items.registered()),
             5, "the icon to leave the tray")
    wait_for(lambda: plasma.icon("Bellnote") is None, 5, "the tray to drop the icon")


if __name__ == "__main__":
    runner.main(scenario, "plasma_tray", desktop=desktops.plasma())
