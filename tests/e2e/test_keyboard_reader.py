"""Keyboard only, and what a screen reader gets: every window of Bellnote is
opened from the tray menu by its access key, walked through with Tab (every
control is reached), used with the keyboard (Return, Escape, Delete, the Menu
key), and its AT-SPI tree holds a spoken name for every control and never an
internal object name."""

import datetime as dt
import re

from bellnote_e2e import runner
from bellnote_e2e.checks import Failure, check, wait_for
from bellnote_e2e.schedule import Entry, now_second, read_schedule, write_schedule
from bellnote_e2e.settings import configured
from bellnote_e2e.ui import Ui

# What a person can point at or type into.
CONTROL_ROLES = {"push button", "check box", "text", "entry", "combo box", "table",
                 "spin button", "date editor", "radio button", "scroll bar", "slider",
                 "menu item", "page tab", "list", "tree", "tree table"}
# Object names as the program finds its controls: CamelCase, underscores, digits
# glued to words ("BellnoteGrid", "BAT_ALRM_VALUE", "Text1_0").
INTERNAL = re.compile(r"\w*_\w*|[A-Za-z]*[a-z][A-Z]\w*|[A-Za-z]+\d\w*")


def nameless_or_internal(win):
    bad = []
    for n in [win] + win.find_all():
        if n.role not in CONTROL_ROLES and n is not win:
            continue
        if not n.name.strip() or INTERNAL.fullmatch(n.name):
            bad.append(f"{n.role} {n.name!r}")
    return bad


def check_names(ui, win, what):
    bad = nameless_or_internal(win)
    check(not bad, f"{what}: controls without a spoken name: {bad}\n{win.dump()}")


def focused(win):
    """The control with the keyboard focus. A table's current cell and a
    drop-down list's current item report themselves focused even while the
    focus is elsewhere; their table's or list box's own state tells."""
    found = win.find_all(pred=lambda n: n.role not in ("table cell", "list item")
                         and n.has("FOCUSED"))
    return found[0] if found else None


def tab_walk(s, win, what):
    """Presses Tab until the focus comes round; every focusable control must be reached."""
    focusable = {(n.role, n.name) for n in win.find_all(
        pred=lambda n: n.role in CONTROL_ROLES and n.has("FOCUSABLE") and n.has("ENABLED")
        and n.role not in ("menu item", "scroll bar"))}
    reached = []
    # A date box takes one Tab per field before it lets go.
    for _ in range(2 * len(focusable) + 4):
        s.x.key("Tab")
        wait_for(lambda: focused(win) is not None, 5, f"a focused control in {what}")
        n = focused(win)
        reached.append((n.role, n.name))
        if focusable <= set(reached):
            break
    missed = focusable - set(reached)
    check(not missed, f"{what}: Tab never reaches {sorted(missed)}; it goes {reached}")
    return reached


def focus_on(s, win, role, name, what):
    seen = []
    for _ in range(20):
        n = focused(win)
        seen.append(n)
        if n is not None and n.role == role and n.name == name:
            return n
        s.x.key("Tab")
        wait_for(lambda: focused(win) is not None, 5, f"a focused control in {what}")
    raise Failure(f"{what}: Tab never reaches {role} {name!r}; it goes {seen}")


def answer_by_key(ui, text, key="Return"):
    box = ui.message_box(text)
    ui.s.x.key(key)
    ui.v.wait_no_window(ui.app.pid, pred=lambda w: w.acc == box.acc, timeout=5,
                        what=f"{key} to close the message box {text!r}")


def open_by_key(ui, letter):
    """The tray menu (the notification area needs the pointer), then the item's access key."""
    ui.open_tray_menu()
    ui.s.x.key(letter)


def scenario(s):
    configured(s)
    entries = [Entry(dt.datetime(2031, 3, 7, 14, 5, 0), 0, "Dentist", 0),
               Entry(dt.datetime(2030, 1, 2, 9, 0, 0), 2, "Team meeting", 0)]
    write_schedule(s.schedule_file, entries)
    app = s.start_app()
    ui = Ui(s, app)
    v = s.atspi

    # About box: its lines reach the reader; Escape closes it.
    open_by_key(ui, "b")
    about = ui.wait_window(pred=lambda w: w.name.startswith("Bellnote  Version"),
                           what="the about box")
    check("Contact" in about.description.split("\n"),
          f"the about box tells a reader {about.description!r}")
    check_names(ui, about, "about box")
    s.x.key("Escape")
    v.wait_no_window(app.pid, about.name, what="Escape to close the about box")

    # Settings: every control by Tab; Escape closes.
    open_by_key(ui, "s")
    settings = ui.settings_dialog()
    check_names(ui, settings, "settings dialog")
    tab_walk(s, settings, "settings dialog")
    s.x.key("Escape")
    v.wait_no_window(app.pid, "Bellnote - Settings", what="Escape to close the settings")

    # Entry form: every control by Tab; Return on "Return to Bellnote" closes it.
    open_by_key(ui, "a")
    form = ui.editor()
    check_names(ui, form, "entry form")
    tab_walk(s, form, "entry form")
    focus_on(s, form, "push button", "Return to Bellnote", "entry form")
    s.x.key("Return")
    v.wait_no_window(app.pid, "New Bellnote", what="Return to close the entry form")

    # Status list: Delete and the Menu key on the grid, Escape closes.
    def status_list():
        return ui.window(name="Bellnote", pred=lambda w: w.find(role="table") is not None)
    open_by_key(ui, "d")
    status = wait_for(status_list, 10, "the status list")
    check_names(ui, status, "status list")
    tab_walk(s, status, "status list")
    focus_on(s, status, "table", "Bellnote entries", "status list")
    s.x.key("Down")
    s.x.key("Delete")
    box = ui.message_box(contains="Delete Bellnote with message")
    s.x.key("Escape")  # Cancel
    wait_for(lambda: ui.window(pred=lambda w: w.role in ("alert", "dialog")) is None, 5,
             "Escape to cancel the deletion")
    check(read_schedule(s.schedule_file) == entries, "Cancel deleted an entry")
    wait_for(lambda: focused(status) is not None and focused(status).role == "table", 5,
             "the focus back on the grid after the box")
    s.x.key("Menu")
    menu = ui.wait_window(pred=lambda w: w.find(role="menu item", name="Delete Bellnote")
                          is not None, what="the grid's pop-up menu by the Menu key")
    s.x.key("d")
    box = ui.message_box(contains="Delete Bellnote with message")
    check("Team meeting" in ui.box_text(box), f"the deletion asks {ui.box_text(box)!r}")
    s.x.key("Return")  # OK
    wait_for(lambda: read_schedule(s.schedule_file) == entries[:1], 5,
             "the second entry to leave the file")
    s.x.key("shift+F10")
    menu = ui.wait_window(pred=lambda w: w.find(role="menu item", name="Delete Bellnote")
                          is not None, what="the grid's pop-up menu by Shift+F10")
    s.x.key("Escape")
    wait_for(lambda: ui.window(pred=lambda w: w.acc == menu.acc) is None, 5, "the menu to close")
    s.x.key("Escape")
    wait_for(lambda: status_list() is None, 5, "Escape to close the status list")

    # The alert: Tab leaves the minutes box; Delete edits it; Return delays.
    # Far enough off that the alert does not come while the form is being filled.
    due = now_second() + dt.timedelta(seconds=15)
    open_by_key(ui, "a")
    form = ui.editor()
    ui.fill_entry("Stretch your legs", due)
    focus_on(s, form, "push button", "Save Bellnote", "entry form")
    s.x.key("Return")
    answer_by_key(ui, "Bellnote updated")
    focus_on(s, form, "push button", "Return to Bellnote", "entry form")
    s.x.key("Return")
    alert = ui.wait_alert(timeout=30)
    check_names(ui, alert, "alert")
    tab_walk(s, alert, "alert")
    box = focus_on(s, alert, "text", "Delay minutes", "alert")
    s.x.key("End", "BackSpace", "Home", "Delete", "5")
    wait_for(lambda: box.text() == "5", 5, f"the minutes box to read 5 (reads {box.text()!r})")
    s.x.key("Tab")
    wait_for(lambda: focused(alert) is not None and focused(alert).name == "Delay by", 5,
             "Tab to go on from the minutes box to Delay by")
    s.x.key("Return")
    answer_by_key(ui, "Bellnote updated")
    stored = [e for e in read_schedule(s.schedule_file) if e.text == "Stretch your legs"]
    check(stored and stored[0].due == due + dt.timedelta(minutes=5),
          f"Delay by 5 by the keyboard left {stored}")


if __name__ == "__main__":
    runner.main(scenario, "keyboard_reader")
