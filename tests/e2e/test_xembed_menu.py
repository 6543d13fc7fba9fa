"""The menu on an XEmbed tray (trayer, no StatusNotifierItem host): the right
button opens it at the pointer, once; left and double clicks open nothing;
Escape closes it for good."""

import subprocess
import time

from bellnote_e2e import runner
from bellnote_e2e.checks import check, wait_for
from bellnote_e2e.settings import configured
from bellnote_e2e.ui import MENU_CAPTIONS, Ui
from bellnote_e2e.x11 import MapWatch

SETTLE = 0.7  # s for anything more to show after a click


def maps_of(s, watch, app, since):
    return [w for w, _ in watch.maps[since:] if s.x.window_pid(w) == app.pid]


def scenario(s):
    configured(s)
    app = s.start_app()
    ui = Ui(s, app)
    watch = MapWatch(s)
    x, y = app.tray_icon_centre()

    s.x.click(x, y, button=1)
    s.x.move(x, y)
    subprocess.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"], env=s.env,
                   check=True, timeout=10)
    time.sleep(SETTLE)
    check(not maps_of(s, watch, app, 0) and not s.atspi.popups(app.pid),
          f"a left or double click opened {ui.windows() + s.atspi.popups(app.pid)}")

    since = len(watch.maps)
    s.x.click(x, y, button=3)
    menu = wait_for(lambda: ui.window(pred=lambda w: w.find(role="menu item",
                                                            name="Close Bellnote")),
                    5, "the tray menu")
    time.sleep(SETTLE)
    check(ui.menu_items(menu) == MENU_CAPTIONS, f"the tray menu reads {ui.menu_items(menu)}")
    mapped = maps_of(s, watch, app, since)
    check(len(mapped) == 1, f"one right click mapped {len(mapped)} windows of Bellnote")
    mx, my, mw, mh, state = s.x.geometry(mapped[0])
    check(state == "IsViewable", "the menu's window is not viewable")
    # The menu opens from the pointer: its top (or, with no room below, its
    # bottom) edge there, moved sideways only as far as the screen needs.
    check(mx <= x <= mx + mw and (abs(my - y) <= 2 or abs(my + mh - y) <= 2),
          f"the menu at {mx},{my} {mw}x{mh} does not open from the pointer at {x},{y}")

    since = len(watch.maps)
    s.x.key("Escape")
    wait_for(lambda: ui.window(pred=lambda w: w.acc == menu.acc) is None, 5,
             "Escape to close the tray menu")
    time.sleep(SETTLE)
    check(not maps_of(s, watch, app, since) and ui.window(pred=lambda w: w.find(
        role="menu item", name="Close Bellnote")) is None,
        "the tray menu came back after Escape")
    watch.stop()


if __name__ == "__main__":
    runner.main(scenario, "xembed_menu")
