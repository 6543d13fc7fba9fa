"""A German session (LANG=de_DE.UTF-8): the tray menu, the windows and Qt's
own buttons speak German, dates carry German month names, and the schedule
file is written as in any other language. Leaves screenshots of the German
windows beside the test log."""

import datetime as dt
import os

from bellnote_e2e import runner
from bellnote_e2e.checks import Failure, check, wait_for
from bellnote_e2e.schedule import Entry, write_schedule
from bellnote_e2e.settings import configured
from bellnote_e2e.ui import Ui, rows

ENTRIES = [Entry(dt.datetime(2032, 12, 24, 18, 30, 15), 0, "Kerzen anzünden", 0)]
MENU = ["Über Bellnote", "Neue Erinnerung", "Übersicht anzeigen", "Einstellungen",
        "Bellnote beenden"]


def scenario(s):
    configured(s)
    write_schedule(s.schedule_file, ENTRIES)
    with open(s.schedule_file, "rb") as f:
        written = f.read()
    app = s.start_app(env={"LANG": "de_DE.UTF-8", "LC_ALL": "de_DE.UTF-8",
                           "LANGUAGE": "de_DE:de"})
    ui = Ui(s, app)

    def shot(name, node):
        path = os.path.join(s.artifacts, f"e2e-german-{name}.png")
        x, y, w, h = node.extents()
        s.screenshot(path, crop=(max(0, x - 4), max(0, y - 4), w + 8, h + 8))

    def open_menu():
        x, y = app.tray_icon_centre()
        # As in the English walk: a first click can be lost to a closing pop-up.
        for attempt in range(3):
            s.x.click(x, y, button=3)
            try:
                return ui.wait_window(
                    timeout=3, what="the German tray menu",
                    pred=lambda w: w.find(role="menu item", name="Bellnote beenden") is not None)
            except Failure:
                if attempt == 2:
                    raise Failure(s.atspi.dump_app(app.pid))

    def choose(caption):
        menu = open_menu()
        s.x.click(*menu.find(role="menu item", name=caption).centre())
        wait_for(lambda: ui.window(pred=lambda w: w.acc == menu.acc) is None, 5,
                 "the tray menu to close")

    menu = open_menu()
    items = [n.name for n in menu.find_all(role="menu item")]
    check(items == MENU, f"the German tray menu reads {items}")
    shot("tray-menu", menu)
    s.x.key("Escape")
    wait_for(lambda: ui.window(pred=lambda w: w.acc == menu.acc) is None, 5,
             "the tray menu to close")

    choose("Übersicht anzeigen")
    status = ui.wait_window(name="Bellnote", pred=lambda w: w.find(role="table") is not None,
                            what="the status list")
    check("Übersicht der Erinnerungen" in ui.texts(status), f"the list reads {ui.texts(status)}")
    shown = rows(status.find(role="table"))
    check(shown[1:] == [["1", "24 Dez. 2032 06:30:15 PM", "Kerzen anzünden"]]
          or shown == [["1", "24 Dez. 2032 06:30:15 PM", "Kerzen anzünden"]],
          f"the German list shows {shown}")
    shot("status-list", status)
    ui.press(status, "&Zurück zu Bellnote")

    choose("Neue Erinnerung")
    form = ui.wait_window(name="Neue Erinnerung")
    check("Uhrzeit der Erinnerung" in ui.texts(form), f"the entry form reads {ui.texts(form)}")
    shot("entry-form", form)
    ui.press(form, "&Zurück zu Bellnote")

    choose("Bellnote beenden")
    box = ui.message_box(contains="Wenn Sie Bellnote jetzt beenden")
    buttons = sorted(n.name for n in box.find_all(role="push button"))
    check(buttons == ["Abbrechen", "OK"], f"the close box offers {buttons}")
    shot("close-box", box)
    ui.press(box, "OK")
    wait_for(lambda: ui.window(pred=lambda w: w.role in ("alert", "dialog")) is None, 5,
             "the box to close")
    with open(s.schedule_file, "rb") as f:
        check(f.read() == written, "the German session changed the schedule file")


if __name__ == "__main__":
    runner.main(scenario, "german_session")
