"""The menu on an XEmbed tray (trayer, no StatusNotifierItem host): the right
button opens it at the pointer, once; left and double clicks open nothing;
Escape closes it for good."""

import subprocess
import time

import harness
from bellnote_ui import MENU_CAPTIONS, Ui, configured
from harness import check, wait_for
from test_alert_on_time import MapWatch

SETTLE = 0.7  # s for anything more to show after a click


def maps_of(s, watch, app, since):
    return [w for w, _ in watch.maps[since:] if s.window_pid(w) == app.pid]


def scenario(s):
    configured(s)
    app = s.start_app()
    ui = Ui(s, app)
    watch = MapWatch(s)
    x, y = app.tray_icon_centre()

    s.click(x, y, button=1)
    s.move(x, y)
    subprocess.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"], env=s.env,
                   check=True, timeout=10)
    time.sleep(SETTLE)
    check(not maps_of(s, watch, app, 0) and not s.atspi.popups(app.pid),
          f"a left or double click opened {ui.windows() + s.atspi.popups(app.pid)}")

    since = len(watch.maps)
    s.click(x, y, button=3)
    menu = wait_for(lambda: ui.window(pred=lambda w: w.find(role="menu item",
                                                            name="Close Bellnote")),
                    5, "the tray menu")
    time.sleep(SETTLE)
    check(ui.menu_items(menu) == MENU_CAPTIONS, f"the tray menu reads {ui.menu_items(menu)}")
    mapped = maps_of(s, watch, app, since)
    check(len(mapped) == 1, f"one right click mapped {len(mapped)} windows of Bellnote")
    mx, my, mw, mh, state = s.geometry(mapped[0])
    check(state == "IsViewable", "the menu's window is not viewable")
    # The menu opens from the pointer: its top (or, with no room below, its
    # bottom) edge there, moved sideways only as far as the screen needs.
    check(mx <= x <= mx + mw and (abs(my - y) <= 2 or abs(my + mh - y) <= 2),
          f"the menu at {mx},{my} {mw}x{mh} does not open from the pointer at {x},{y}")

    since = len(watch.maps)
    s.key("Escape")
    wait_for(lambda: ui.window(pred=lambda w: w.acc == menu.acc) is None, 5,
             "Escape to close the tray menu")
    time.sleep(SETTLE)
    check(not maps_of(s, watch, app, since) and ui.window(pred=lambda w: w.find(
        role="menu item", name="Close Bellnote")) is None,
        "the tray menu came back after Escape")
    watch.proc.terminate()


if __name__ == "__main__":
    harness.main(scenario, "xembed_menu")
