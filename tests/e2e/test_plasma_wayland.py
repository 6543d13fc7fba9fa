"""Bellnote on KDE Plasma on Wayland (KWin and plasmashell, no XWayland): the
program runs on Qt's wayland platform; its icon shows in the tray of
plasmashell's panel; the alert comes when due and, since a Wayland window
cannot keep itself above the others, also goes out as a critical, lasting
notification, which plasmashell shows; Ok takes the alert and the
notification away. The menu the icon exports, picked as the panel does, opens
the about box. With the launcher and icon installed, KWin gives the windows
the launcher's icon (desktopFileName). An alert that falls due while a
full-screen window has the focus goes out as the notification too, so the
user has a cue whether KWin shows the alert above that window or not."""

import datetime as dt
import os
import shutil
import sys

from bellnote_e2e import desktops, runner, steps
from bellnote_e2e.checks import check, wait_for
from bellnote_e2e.desktop_notifications import NotificationMonitor
from bellnote_e2e.schedule import Entry, alert_text, now_second, read_schedule, write_schedule
from bellnote_e2e.settings import configured
from bellnote_e2e.ui import Ui

MESSAGE, LATER = "Water the roses", "Feed the fish"
LATER_AFTER = 16  # s after the first: once the first is dealt with
LEAD = 6  # s from writing the schedule to the due second: room for start-up
APP_ID = "org.example.Bellnote"
FULL_SCREEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bellnote_e2e",
                           "fullscreen_client.py")
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "data")


def install_launcher(s):
    """The launcher and icon in the user's data folder, as an installed copy
    has them."""
    for name, folder in ((f"{APP_ID}.desktop", "applications"),
                         (f"{APP_ID}.svg", os.path.join("icons", "hicolor", "scalable", "apps"))):
        dest = os.path.join(s.data_home, folder)
        os.makedirs(dest, exist_ok=True)
        shutil.copy2(os.path.join(DATA, name), dest)


def scenario(s):
    plasma = s.desktop.trays[0]
    install_launcher(s)
    watch = NotificationMonitor(s)
    configured(s)
    due = now_second() + dt.timedelta(seconds=LEAD)
    later = due + dt.timedelta(seconds=LATER_AFTER)
    write_schedule(s.schedule_file, [Entry(due, 0, MESSAGE, 0), Entry(later, 0, LATER, 0)])
    app = s.start_app(wait_tray=False)
    ui = Ui(s, app)

    def sent():
        return watch.sent(app.pid)

    def answered():
        """The ids Plasma gave Bellnote's notifications, once it has answered each."""
        ids = watch.answered(app.pid)
        return None not in ids and ids

    s.items.wait(app)
    wait_for(lambda: plasma.icon("Bellnote"), 15, "Bellnote's icon in Plasma's tray")
    check(not sent(), f"a notification went out before the alert: {sent()}")

    win = ui.wait_alert(timeout=LEAD + 10)
    late = (dt.datetime.now() - due).total_seconds()
    print(f"the alert was seen {late * 1000:.0f} ms after its due second {due:%H:%M:%S}")
    check(0 <= late < 1.5, f"the alert was seen {late:.2f} s after its due second")
    platform = app.qt_platform()
    check(platform == "wayland", f"Bellnote runs on the {platform} platform")
    text = alert_text(due, MESSAGE)
    check(ui.alert_text(win) == text, f"the alert reads {ui.alert_text(win)!r}")
    wait_for(lambda: sent() and answered(), 5, "the alert's notification")
    expected = {"method": "Notify", "app_name": "Bellnote", "replaces_id": 0,
                "app_icon": APP_ID, "summary": "Bellnote", "body": text, "actions": [],
                "hints": {"urgency": ["Byte", 2]}, "expire_timeout": 0}
    check(sent() == [expected], f"Bellnote sent {sent()}")
    notification_id = answered()[0]
    wait_for(lambda: plasma.shows(MESSAGE), 5, "Plasma to show the notification", interval=0.2)
    shot = os.path.join(s.artifacts, "e2e-plasma_wayland-alert.png")
    s.screenshot(shot)
    print(f"the alert and its notification: {shot}")

    s.atspi.press(ui.button(win, "Ok"))
    wait_for(lambda: ui.alert_window() is None, 5, "Ok to take the alert away")
    wait_for(lambda: len(sent()) >= 2, 5, "the notification to be withdrawn")
    check(sent()[1] == {"method": "CloseNotification", "id": notification_id},
          f"Bellnote sent {sent()}")
    check(read_schedule(s.schedule_file) == [Entry(later, 0, LATER, 0)],
          f"after Ok the schedule holds {read_schedule(s.schedule_file)}")

    # The panel's way into the menu: the one the icon exports.
    steps.menu_opens_about(s, app, ui)
    shot = os.path.join(s.artifacts, "e2e-plasma_wayland-about.png")
    s.screenshot(shot)
    print(f"the about box: {shot}")
    check(app.running(), "Bellnote ended")

    # A full-screen window with the focus when the next alert falls due.
    env = dict(s.env, GDK_BACKEND="wayland")
    full = s.spawn([sys.executable, FULL_SCREEN, "Fullscreen"], "fullscreen.log", env=env)
    wait_for(lambda: full.poll() is None and any(
        w.name == "Fullscreen" and w.has("ACTIVE") for w in s.atspi.windows(full.pid)), 10,
        "the full-screen window to have the focus")
    win = wait_for(ui.alert_window, (later - dt.datetime.now()).total_seconds() + 5,
                   "the later alert")
    text = alert_text(later, LATER)
    check(ui.alert_text(win) == text, f"the alert reads {ui.alert_text(win)!r}")
    wait_for(lambda: len(sent()) >= 3 and len(answered() or []) >= 2, 5,
             "the later alert's notification")
    check(sent()[2] == dict(expected, body=text), f"Bellnote sent {sent()[2:]}")
    wait_for(lambda: plasma.shows(LATER), 5, "Plasma to show the notification", interval=0.2)
    shot = os.path.join(s.artifacts, "e2e-plasma_wayland-fullscreen.png")
    s.screenshot(shot)
    print(f"the alert due under a full-screen window: {shot}")
    s.atspi.press(ui.button(win, "Ok"))
    wait_for(lambda: ui.alert_window() is None, 5, "Ok to take the later alert away")
    wait_for(lambda: len(sent()) >= 4, 5, "the later notification to be withdrawn")
    check(sent()[3] == {"method": "CloseNotification",
                           "id": answered()[1]},
          f"Bellnote sent {sent()}")
    check(read_schedule(s.schedule_file) == [],
          f"the schedule still holds {read_schedule(s.schedule_file)}")
    full.terminate()


if __name__ == "__main__":
    runner.main(scenario, "plasma_wayland", desktop=desktops.plasma_wayland())
