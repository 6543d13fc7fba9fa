"""Bellnote on a real StatusNotifierItem panel, Xfce's: an alert comes and Ok
acknowledges it; the icon shows in the panel's notification area, left and
middle clicks open nothing, and a right click shows the panel's own rendering
of Bellnote's menu, with the five items; an item picked there opens its
window, and Close ends Bellnote after the confirmation."""

import datetime as dt
import time

from bellnote_e2e import desktops, panel_menu, runner
from bellnote_e2e.checks import check, wait_for
from bellnote_e2e.schedule import Entry, alert_text, now_second, read_schedule, write_schedule
from bellnote_e2e.settings import configured
from bellnote_e2e.steps import panel_menu_items
from bellnote_e2e.ui import Ui

MESSAGE = "Water the plants"
LEAD = 5  # s from writing the schedule to the due second: room for start-up


def pick(s, plugin_pid, x, y, caption):
    return panel_menu.pick(s, x, y, lambda: panel_menu_items(s, plugin_pid), caption)


def scenario(s):
    configured(s)
    due = now_second() + dt.timedelta(seconds=LEAD)
    write_schedule(s.schedule_file, [Entry(due, 0, MESSAGE, 0)])
    app = s.start_app(wait_tray=False)
    ui = Ui(s, app)
    item = s.items.wait(app)

    # An alert comes on this desktop as on any other, and Ok takes it away.
    win = ui.wait_alert(timeout=LEAD + 10)
    check(ui.alert_text(win) == alert_text(due, MESSAGE), f"the alert reads {ui.alert_text(win)!r}")
    ui.press(win, "Ok")
    wait_for(lambda: ui.alert_window() is None, 5, "the alert to go")
    check(read_schedule(s.schedule_file) == [],
          f"the schedule still holds {read_schedule(s.schedule_file)}")
    plugin_pid = s.panel.plugin_pid()
    # The plugin holds Bellnote's icon only: its window is the icon's place.
    wait_for(lambda: s.x.geometry(s.panel.plugin_window())[2] >= 16, 10,
             "room for the icon in the notification area")
    px, py, pw, ph, _ = s.x.geometry(s.panel.plugin_window())
    x, y = px + pw // 2, py + ph // 2

    for button, which in ((1, "left"), (2, "middle")):
        s.x.click(x, y, button=button)
        time.sleep(0.7)
        check(not ui.windows() and not s.atspi.popups(app.pid)
              and not panel_menu_items(s, plugin_pid),
              f"a {which} click on the icon opened something")

    pick(s, plugin_pid, x, y, "A&bout Bellnote")
    panel_menu.about_box_then_escape(s, ui, app,
                                     lambda name: s.x.mapped_top_level(name, app.pid))

    pick(s, plugin_pid, x, y, "&Close Bellnote")
    panel_menu.cancel_ends(ui, app)
    wait_for(lambda: all(i.partition("/")[0] != item.service for i in s.items.registered()),
             5, "the icon to leave the panel")


if __name__ == "__main__":
    runner.main(scenario, "sni_panel", desktop=desktops.xfce_panel())
