"""Bellnote in a MATE session (marco, MATE's panel with Debian's default
layout, MATE's notification daemon): the icon shows in the panel's
notification area as a StatusNotifierItem, the area's watcher having it, and
nothing of Bellnote is embedded there over XEmbed; an alert falls due on time
and Ok takes it away; a right click on the icon shows the notification
area's own menu for it, with the five items, and About opens the about box."""

import os

from bellnote_e2e import desktops, runner
from bellnote_e2e.checks import check, wait_for
from bellnote_e2e.desktop_steps import about_from_icon_menu, alert_on_time_then_ok, schedule_one
from bellnote_e2e.mate import MatePanel

MESSAGE = "Water the plants"
LEAD = 5  # s from writing the schedule to the due second: room for start-up


def scenario(s):
    panel = s.desktop.find(MatePanel)
    due = schedule_one(s, MESSAGE, LEAD)
    app = s.start_app(wait_tray=False)
    item = s.items.wait(app)
    title = str(item.prop("Title"))
    button = wait_for(lambda: panel.icon_button(title), 10,
                      f"the notification area's button for the icon ({title!r})")
    check(not any(s.x.window_pid(w) == app.pid for w in panel.embedded()),
          "Bellnote's icon is embedded over XEmbed as well")

    alert_on_time_then_ok(s, app, due, MESSAGE)

    x, y = button.centre()
    about_from_icon_menu(s, app, panel.applet_pid(), x, y,
                         os.path.join(s.artifacts, "e2e-mate_panel-menu.png"))
    check(app.running(), "Bellnote ended")


if __name__ == "__main__":
    runner.main(scenario, "mate_panel", desktop=desktops.mate())
