"""Bellnote's icon menu as a panel draws it (Xfce's, Plasma's, GNOME Shell's
top bar, LXQt's, MATE's), driven as a person does: a right click on the
icon, the five items read, one picked; the about box it opens, and Close's
confirmation answered with Cancel.

A menu's items are read by a function of the panel's: AT-SPI nodes (with
.name and .centre()) or (caption, centre) pairs."""

from .checks import Failure, check, wait_for
from .ui import MENU_CAPTIONS, shown


def caption_and_centre(item):
    return item if isinstance(item, tuple) else (item.name, item.centre())


def open_by_right_click(s, x, y, items, what="the panel's menu for Bellnote's icon",
                        patience=3):
    """Right-clicks the icon at x, y; returns items() once the menu has
    Bellnote's five items."""
    # A click while a closing menu still holds the pointer only closes it; a
    # person clicks again.
    for attempt in range(3):
        s.x.click(x, y, button=3)
        try:
            return wait_for(lambda: len(items()) == len(MENU_CAPTIONS) and items(),
                            patience if attempt < 2 else 2 * patience, what)
        except Failure:
            if attempt == 2:
                raise


def pick(s, x, y, items, caption, whose="the panel's menu", shot=None, patience=3):
    """Opens the menu of the icon at x, y, checks its five items, keeps a
    screenshot of it at `shot` (where given), picks `caption` and waits for
    the menu to close. Returns the items' captions."""
    found = open_by_right_click(s, x, y, items, f"{whose} for Bellnote's icon", patience)
    entries = [caption_and_centre(i) for i in found]
    names = [name for name, _ in entries]
    check(names == [shown(c) for c in MENU_CAPTIONS], f"{whose} reads {names}")
    if shot:
        s.screenshot(shot)
        print(f"screenshot of {whose}: {shot}")
    s.x.click(*dict(entries)[shown(caption)])
    wait_for(lambda: not items(), 5, f"{whose} to close")
    return names


def about_box_then_escape(s, ui, app, x_window, within=0):
    """The about box that About opened: its X window (x_window(title); within
    s where given), and Escape closes it."""
    about = ui.wait_window(pred=lambda w: w.name.startswith("Bellnote  Version"),
                           what="the about box")
    if within:
        wait_for(lambda: x_window(about.name), within, "the about box's X window")
    else:
        check(x_window(about.name) is not None, "no X window for the about box")
    s.x.key("Escape")
    ui.v.wait_no_window(app.pid, pred=lambda w: w.acc == about.acc, timeout=5,
                        what="Escape to close the about box")


def cancel_ends(ui, app):
    """Close asks for a confirmation; answered with Cancel there, Bellnote
    ends. Returns its exit code."""
    box = ui.message_box(contains="If you close Bellnote Now")
    ui.press(box, "Cancel")
    return app.wait_ended(timeout=5)
