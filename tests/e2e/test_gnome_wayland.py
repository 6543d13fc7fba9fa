"""GNOME Shell as a Wayland compositor, Bellnote a native Wayland client with
its launcher and icon installed for the user: the icon shows in the top bar
(the AppIndicator extension); its exported menu, as the extension calls it,
opens the about box; the alert comes on time and Ok acknowledges it; while
the alert has the focus, the top bar names the program (the screenshot shows
the launcher's icon beside the name, drawn grey as the Shell draws it)."""

import datetime as dt
import glob
import os
import shutil
import time

from bellnote_e2e import desktops, runner
from bellnote_e2e.checks import check, wait_for
from bellnote_e2e.gnome import bell_pixels, showing
from bellnote_e2e.schedule import Entry, alert_text, now_second, read_schedule, write_schedule
from bellnote_e2e.settings import configured
from bellnote_e2e.steps import menu_opens_about
from bellnote_e2e.ui import Ui
from bellnote_e2e.x11 import SCREEN

MESSAGE = "Stretch your legs"
LEAD = 6  # s from writing the schedule to the due second
LATEST = 1.0  # s after the due second that the alert is seen through AT-SPI
APP_ID = "org.example.Bellnote"
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "data")


def install_launcher(s):
    """The launcher and icons, in the user's data folder, as a package puts
    them in the system's."""
    apps = os.path.join(s.data_home, "applications")
    os.makedirs(apps, exist_ok=True)
    with open(os.path.join(DATA, f"{APP_ID}.desktop")) as f:
        text = "".join(f"Exec={s.exe}\n" if line.startswith("Exec=") else line for line in f)
    with open(os.path.join(apps, f"{APP_ID}.desktop"), "w") as f:
        f.write(text)
    icons = os.path.join(os.path.dirname(s.exe_source), os.pardir, "data", "icons")
    pngs = glob.glob(os.path.join(icons, "*", f"{APP_ID}.png"))
    check(pngs, f"no icons of the build in {icons}")
    for png in pngs:
        size = os.path.basename(os.path.dirname(png))
        dest = os.path.join(s.data_home, "icons", "hicolor", size, "apps")
        os.makedirs(dest, exist_ok=True)
        shutil.copy2(png, dest)


def app_menu(s):
    """The top bar's button for the focused program (left of the clock)."""
    shell = s.display
    for n in showing(shell.shell_node(), "menu"):
        x, y, w, h = n.extents()
        if y == 0 and 0 < x < SCREEN[0] // 3 and w > 0 \
                and any(lab.name == "Bellnote" for lab in showing(n, "label")):
            return n
    return None


def scenario(s):
    indicator = s.desktop.trays[0]
    install_launcher(s)
    configured(s)
    due = now_second() + dt.timedelta(seconds=LEAD)
    write_schedule(s.schedule_file, [Entry(due, 0, MESSAGE, 0)])
    app = s.start_app(wait_tray=False)
    ui = Ui(s, app)
    s.items.wait(app)
    platform = app.qt_platform()
    check(platform == "wayland", f"Bellnote runs on the {platform} platform")

    icon = wait_for(indicator.icon, 15, "Bellnote's icon in the top bar")
    x, y, w, h = icon.extents()
    check(y == 0 and x > SCREEN[0] // 2, f"the icon's button is at {x},{y} {w}x{h}")
    drawn = wait_for(lambda: bell_pixels(s, (x, y, w, h)), 5, "the bell drawn in the top bar")
    print(f"the icon's button at {x},{y} {w}x{h} shows {drawn} yellow pixels")

    win = wait_for(ui.alert_window, LEAD + 10, "the alert", interval=0.02)
    late = time.time() - due.timestamp()
    print(f"the alert was seen {late * 1000:.0f} ms after its due second")
    check(0 <= late < LATEST, f"the alert was seen {late * 1000:.0f} ms after its due second")
    check(ui.alert_text(win) == alert_text(due, MESSAGE), f"the alert reads {ui.alert_text(win)!r}")

    # The focused alert: the top bar names the program.
    button = wait_for(lambda: app_menu(s), 10, "the top bar to name Bellnote")
    bx, by, bw, bh = button.extents()
    shot = os.path.join(s.artifacts, "e2e-gnome_wayland-alert.png")
    s.screenshot(shot)
    print(f"the alert, the top bar's Bellnote at {bx},{by} {bw}x{bh}: {shot}")

    s.atspi.press(ui.button(win, "Ok"))
    wait_for(lambda: ui.alert_window() is None, 5, "Ok to take the alert away")
    check(read_schedule(s.schedule_file) == [],
          f"after Ok the schedule holds {read_schedule(s.schedule_file)}")
    menu_opens_about(s, app, ui)


if __name__ == "__main__":
    runner.main(scenario, "gnome_wayland", desktop=desktops.gnome_wayland())
