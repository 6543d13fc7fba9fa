"""Bellnote in an LXQt session (openbox, LXQt's panel with its default
plugins, LXQt's notification daemon): the icon shows in the panel as a
StatusNotifierItem, the panel's watcher having it, and nothing of Bellnote
is embedded in the panel's XEmbed tray; an alert falls due on time and Ok
takes it away; a right click on the icon shows the panel's own menu for it,
with the five items, and About opens the about box."""

import os

from bellnote_e2e import desktops, runner
from bellnote_e2e.checks import check, wait_for
from bellnote_e2e.desktop_steps import about_from_icon_menu, alert_on_time_then_ok, schedule_one
from bellnote_e2e.lxqt import LxqtPanel

MESSAGE = "Water the plants"
LEAD = 5  # s from writing the schedule to the due second: room for start-up


def scenario(s):
    panel = s.desktop.find(LxqtPanel)
    check({"statusnotifier", "tray"} <= set(panel.plugins()),
          f"the panel's default plugins are {panel.plugins()}")
    due = schedule_one(s, MESSAGE, LEAD)
    app = s.start_app(wait_tray=False)
    item = s.items.wait(app)
    tip = str(item.prop("ToolTip")[2])
    button = wait_for(lambda: panel.icon_button(tip), 10,
                      f"the panel's button for the icon (tool tip {tip!r})")
    check(not any(s.x.window_pid(w) == app.pid for w in panel.embedded()),
          "Bellnote's icon is embedded over XEmbed as well")

    alert_on_time_then_ok(s, app, due, MESSAGE)

    x, y = button.centre()
    about_from_icon_menu(s, app, panel.proc.pid, x, y,
                         os.path.join(s.artifacts, "e2e-lxqt_panel-menu.png"))
    check(app.running(), "Bellnote ended")


if __name__ == "__main__":
    runner.main(scenario, "lxqt_panel", desktop=desktops.lxqt())
