"""What a person does with Bellnote, step by step: the tray menu, the message
boxes, the settings dialog, the entry form, the alert window and the status
list. Every step waits for what a person would wait for, with a bound."""

import datetime as dt
import time

from .checks import Failure, check, wait_for
from .schedule import now_second

MENU_CAPTIONS = ["A&bout Bellnote", "&Add New Bellnote", "&Display Status", "&Settings",
                 "&Close Bellnote"]
FIRST_RUN_TEXT = ("This Software is being run for the first time on this machine hence, "
                  "Kindly configure the settings of Bellnote")
UPDATED_TEXT = "Bellnote updated"
RECURRENCES = ["Once", "Once every Day", "Once every Week", "Once every  Fortnight",
               "Once every  Month", "Once every Year"]


def shown(caption):
    """A caption as a person reads it (and as its accessible name has it):
    without the mnemonic marker."""
    return caption.replace("&&", "\0").replace("&", "").replace("\0", "&")


class Ui:
    def __init__(self, session, app):
        self.s = session
        self.app = app
        self.v = session.atspi

    # -- windows and buttons
    def windows(self):
        return self.v.windows(self.app.pid)

    def window(self, name=None, role=None, pred=None):
        return self.v.window(self.app.pid, name, role, pred)

    def wait_window(self, name=None, role=None, timeout=10, pred=None, what=None):
        return self.v.wait_window(self.app.pid, name, role, timeout, pred, what)

    def button(self, win, caption):
        b = win.find(role="push button", name=shown(caption))
        check(b is not None, f"no button {shown(caption)!r} in {win}: {[n.name for n in win.find_all(role='push button')]}")
        return b

    def press(self, win, caption):
        x, y = self.button(win, caption).centre()
        self.s.x.click(x, y)

    def texts(self, win):
        return self.v.window_texts(win)

    # -- message boxes
    def message_box(self, text=None, timeout=10, contains=None):
        """The message box on screen whose text is `text` (or contains `contains`)."""
        def match(w):
            if w.role not in ("alert", "dialog"):
                return False
            body = "\n".join(self.texts(w))
            if text is not None:
                return any(t == text for t in self.texts(w))
            if contains is not None:
                return contains in body
            return True
        return self.wait_window(pred=match, timeout=timeout,
                                what=f"the message box {text or contains!r}")

    def box_text(self, box):
        """The box's message (its longest label)."""
        labels = [t for t in self.texts(box)]
        return max(labels, key=len) if labels else ""

    def answer(self, text, button="OK", timeout=10):
        box = self.message_box(text, timeout)
        self.press(box, button)
        self.v.wait_no_window(self.app.pid, pred=lambda w: w.acc == box.acc or (
            w.role in ("alert", "dialog") and text in self.texts(w)), timeout=5,
            what=f"the message box {text!r} to close")
        return box

    # -- the tray
    def open_tray_menu(self):
        x, y = self.app.tray_icon_centre()

        def menu():
            return self.window(pred=lambda w: w.role in ("popup menu", "menu", "window")
                               and w.find(role="menu item", name="Close Bellnote") is not None)
        # A click that comes while a pop-up that is closing still holds the
        # pointer only closes it; a person clicks again.
        for attempt in range(3):
            self.s.x.click(x, y, button=3)
            try:
                return wait_for(menu, 2 if attempt < 2 else 5, "the tray menu")
            except Failure:
                if attempt == 2:
                    raise

    def check_tray_menu(self):
        """Opens the tray menu, checks its five items and closes it with Escape."""
        menu = self.open_tray_menu()
        items = self.menu_items(menu)
        check(items == MENU_CAPTIONS, f"the tray menu holds {items}")
        self.s.x.key("Escape")
        wait_for(lambda: self.window(pred=lambda w: w.acc == menu.acc) is None, 5,
                 "the menu to close")

    def menu_items(self, menu):
        """The items' captions, with the mnemonic marker put back before the
        letter that each item's key binding (Alt+letter) names."""
        out = []
        for n in menu.find_all(role="menu item"):
            name, binding = n.name, n.key_binding(0) or ""
            letter = binding.split("+")[-1] if binding.startswith("Alt+") else ""
            at = name.find(letter) if letter else -1
            out.append(name[:at] + "&" + name[at:] if at >= 0 else name)
        return out

    def choose(self, caption):
        menu = self.open_tray_menu()
        item = menu.find(role="menu item", name=shown(caption))
        check(item is not None, f"no item {shown(caption)!r} in the tray menu: {self.menu_items(menu)}")
        x, y = item.centre()
        self.s.x.click(x, y)
        wait_for(lambda: self.window(pred=lambda w: w.acc == menu.acc) is None, 5,
                 "the tray menu to close")

    def tooltip(self):
        """Hovers over the icon as a person would and reads the tip."""
        x, y = self.app.tray_icon_centre()
        self.s.x.move(x - 3, y - 3)
        self.s.x.move(x, y)
        tip = self.wait_window(role="tool tip", timeout=8, what="the icon's tool tip")
        return tip.name or " ".join(self.texts(tip))

    # -- first run and settings
    def settings_dialog(self, timeout=10):
        return self.wait_window(name="Bellnote - Settings", timeout=timeout)

    def set_check(self, win, caption_start, on):
        box = win.find(role="check box", pred=lambda n: n.name.startswith(shown(caption_start)))
        check(box is not None, f"no check box {caption_start!r} in {win}")
        if box.checked() != on:
            self.s.x.click(*box.centre())
            wait_for(lambda: box.checked() == on, 5, f"the check box {caption_start!r}")

    def set_text(self, node, text):
        self.s.x.click(*node.centre())
        # End and Backspace: some boxes take no control keys such as Ctrl+A.
        old = node.text()
        self.s.x.key("End")
        if old:
            self.s.x.key(*(["BackSpace"] * len(old)))
        if text:
            self.s.x.type(text)
        wait_for(lambda: node.text() == text, 5, f"{node} to read {text!r}")

    def configure(self, sound=False, battery_alarm=False, threshold=None, startup=False):
        """Sets the settings dialog on screen and closes it."""
        dlg = self.settings_dialog()
        self.set_check(dlg, "Start at login", startup)
        self.set_check(dlg, "&Enable sound alarm", sound)
        self.set_check(dlg, "Enable &Battery Alarm", battery_alarm)
        if threshold is not None:
            box = dlg.find(role="text", showing=True)
            check(box is not None, "no threshold box in the settings dialog")
            self.set_text(box, str(threshold))
        self.press(dlg, "&Close this window")
        self.v.wait_no_window(self.app.pid, name="Bellnote - Settings", timeout=5)

    def first_run(self, **settings):
        """The first-run message, then the settings dialog, set as asked."""
        self.answer(FIRST_RUN_TEXT, "OK", timeout=15)
        self.configure(**settings)

    # -- the entry form
    def editor(self):
        return self.wait_window(name="New Bellnote")

    def control(self, win, role, name):
        n = win.find(role=role, name=name)
        check(n is not None, f"no {role} {name!r} in {win}")
        return n

    def combo(self, win, label):
        """The drop-down list that the label `label` names."""
        for c in win.find_all(role="combo box"):
            for rel in c.acc.get_relation_set():
                if rel.get_relation_type().value_nick == "labelled-by" and any(
                        rel.get_target(i).get_name() == label for i in range(rel.get_n_targets())):
                    return c
        raise Failure(f"no drop-down list labelled {label!r} in {win}")

    def select_in_list(self, combo, index, expected):
        """Picks item `index` of a drop-down list as a person does with the
        keyboard: open it, Home, Down, Return."""
        self.s.x.click(*combo.centre())
        wait_for(lambda: any(w.find(role="list item", name=expected) is not None
                             or w.role == "list" for w in self.v.popups(self.app.pid)),
                 5, f"the list of {combo.name!r} to open")
        self.s.x.key("Home")
        if index:
            self.s.x.key(*(["Down"] * index))
        self.s.x.key("Return")
        wait_for(lambda: combo.name == expected, 5,
                 f"the drop-down list to show {expected!r} (shows {combo.name!r})")

    def fill_entry(self, message, due, recurrence=0):
        """Fills the form for a message due at `due` (today's date)."""
        form = self.editor()
        task = self.control(form, "text", "Task")
        self.set_text(task, message)
        self.select_in_list(self.combo(form, "Type of Bellnote"), recurrence,
                            RECURRENCES[recurrence])
        self.set_time(form, due)
        return form

    def save_entry_due_in(self, message, seconds, recurrence=0):
        """Saves a message due `seconds` from now through the entry form and
        answers its "Bellnote updated"; returns the due time."""
        self.choose("&Add New Bellnote")
        form = self.editor()
        due = now_second() + dt.timedelta(seconds=seconds)
        if due.date() != dt.date.today():
            # The form's date is today's; wait for the new day rather than cross it.
            time.sleep((dt.datetime.combine(due.date(), dt.time()) - dt.datetime.now())
                       .total_seconds() + 1)
            due = now_second() + dt.timedelta(seconds=seconds)
        self.fill_entry(message, due, recurrence=recurrence)
        self.press(form, "&Save Bellnote")
        self.answer(UPDATED_TEXT)
        return due

    def set_time(self, form, due):
        for name, value in (("Hrs", due.hour), ("Mins", due.minute), ("Sec", due.second)):
            self.select_in_list(self.combo(form, name), value, f"{value:02d}")

    # -- the alert window
    def alert_window(self):
        return self.window(name="Bellnote", pred=lambda w: w.find(name="Alert") is not None)

    def wait_alert(self, timeout=10):
        return wait_for(self.alert_window, timeout, "the alert window")

    def alert_text(self, win):
        return win.find(name="Alert").text()


def rows(grid):
    """The status list's cells as AT-SPI reads them, row by row."""
    n, cols = grid.table_size()
    return [[grid.table_cell(r, c).name for c in range(cols)] for r in range(n)]


def expected_rows(entries):
    """The rows the status list shows for these entries, in file order."""
    return [[str(i), f"{e.due:%d %b %Y %I:%M:%S %p}", e.text] for i, e in enumerate(entries, 1)]
