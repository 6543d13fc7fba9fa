"""GNOME Shell on X11 with the AppIndicator extension: Bellnote's icon shows in
the Shell's top bar; the alert maps within a moment of its due second and Ok
acknowledges it; a right click on the icon opens the Shell's rendering of
Bellnote's menu, with the five items; About opens the about box, and Close
ends Bellnote after the confirmation, taking the icon out of the top bar."""

import datetime as dt
import os

from bellnote_e2e import desktops, panel_menu, runner
from bellnote_e2e.checks import check, wait_for
from bellnote_e2e.gnome import bell_pixels, settled_screenshot
from bellnote_e2e.schedule import Entry, alert_text, now_second, read_schedule, write_schedule
from bellnote_e2e.settings import configured
from bellnote_e2e.steps import alert_x_window
from bellnote_e2e.ui import Ui
from bellnote_e2e.x11 import SCREEN, MapWatch

MESSAGE = "Water the plants"
LEAD = 6  # s from writing the schedule to the due second: room for start-up
# s after the due second: the tick's own bound, with room for the Shell to
# frame the window and for a loaded machine.
LATEST = 0.5


# s the Shell may take to show its menu (it draws with software GL)
MENU_WITHIN = 5


def open_menu(s, shell, icon):
    """Right-clicks the icon as a person does; the Shell's menu items."""
    return panel_menu.open_by_right_click(s, *icon.centre(), shell.menu_items,
                                          "the Shell's menu for Bellnote's icon", MENU_WITHIN)


def pick(s, shell, icon, caption):
    return panel_menu.pick(s, *icon.centre(), shell.menu_items, caption, "the Shell's menu",
                           patience=MENU_WITHIN)


def scenario(s):
    shell, indicator = s.wm, s.desktop.trays[0]
    configured(s)
    due = now_second() + dt.timedelta(seconds=LEAD)
    write_schedule(s.schedule_file, [Entry(due, 0, MESSAGE, 0)])
    watch = MapWatch(s)
    app = s.start_app(wait_tray=False)
    ui = Ui(s, app)

    # The icon: Bellnote's item with the extension's watcher, shown as a
    # button at the top bar's right.
    item = s.items.wait(app)
    icon = wait_for(indicator.icon, 15, "Bellnote's icon in the top bar")
    x, y, w, h = icon.extents()
    check(y == 0 and x > SCREEN[0] // 2 and 0 < h <= 40,
          f"the icon's button is at {x},{y} {w}x{h}, not in the top bar's right")
    drawn = wait_for(lambda: bell_pixels(s, (x, y, w, h)), 5, "the bell drawn in the top bar")
    print(f"the icon's button at {x},{y} {w}x{h} shows {drawn} yellow pixels")

    # Due: the alert maps (its frame, the Shell's) on time, reading the entry.
    alert = wait_for(lambda: alert_x_window(s, app.pid), LEAD + 10, "the alert's X window",
                     interval=0.02)
    frame = s.x.frame_of(alert)
    mapped = wait_for(lambda: watch.mapped_at(frame), 5, "the alert's map event")
    late = mapped - due.timestamp()
    print(f"the alert mapped {late * 1000:.0f} ms after its due second")
    check(0 <= late < LATEST, f"the alert mapped {late * 1000:.0f} ms after its due second")
    watch.stop()
    win = ui.wait_alert(timeout=5)
    check(ui.alert_text(win) == alert_text(due, MESSAGE), f"the alert reads {ui.alert_text(win)!r}")
    ui.press(win, "&Ok")
    wait_for(lambda: ui.alert_window() is None, 5, "Ok to take the alert away")
    check(read_schedule(s.schedule_file) == [],
          f"after Ok the schedule holds {read_schedule(s.schedule_file)}")

    # The menu, drawn by the Shell below the icon.
    items = open_menu(s, shell, icon)
    shot = os.path.join(s.artifacts, "e2e-gnome_top_bar-menu.png")
    settled_screenshot(s, shot)
    print(f"the menu open: {shot}")
    top = min(cy for _, (_, cy) in items)
    check(top > y + h, f"the menu's first item at y {top} is not below the top bar")
    s.x.key("Escape")
    wait_for(lambda: not shell.menu_items(), 5, "Escape to close the Shell's menu")

    pick(s, shell, icon, "A&bout Bellnote")
    panel_menu.about_box_then_escape(s, ui, app, lambda name: s.x.viewable(name, app.pid),
                                     within=5)

    pick(s, shell, icon, "&Close Bellnote")
    code = panel_menu.cancel_ends(ui, app)
    check(code == 0, f"Bellnote ended with {code}")
    wait_for(lambda: all(i.partition("/")[0] != item.service for i in s.items.registered()),
             5, "the item to leave the extension's watcher")
    wait_for(lambda: bell_pixels(s, (x, y, w, h)) == 0, 5, "the bell to leave the top bar")


if __name__ == "__main__":
    runner.main(scenario, "gnome_top_bar", desktop=desktops.gnome())
