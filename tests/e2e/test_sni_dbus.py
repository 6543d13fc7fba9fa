"""A StatusNotifierItem host, seen from the D-Bus side: with a watcher on the
session bus Bellnote registers its icon there (even with an XEmbed tray
running), exports its menu, opens each item's window on the menu's "clicked"
event, and answers every call at once, even one whose item opens a modal box.
Left and middle clicks (Activate, SecondaryActivate) open nothing."""

import time

from bellnote_e2e import desktops, runner, sni
from bellnote_e2e.checks import check, wait_for
from bellnote_e2e.settings import configured
from bellnote_e2e.ui import MENU_CAPTIONS, Ui

# Each window item's caption, and how its window is known on screen (they
# stay open: each is told apart from the others).
WINDOWS = [
    ("A&bout Bellnote", lambda w: w.name.startswith("Bellnote  Version")),
    ("&Add New Bellnote", lambda w: w.name == "New Bellnote"),
    ("&Display Status", lambda w: w.find(name="Display Bellnote Status") is not None),
    ("&Settings", lambda w: w.name == "Bellnote - Settings"),
]
CALL_TIMEOUT = 5  # s; a call still unanswered then fails the test


def open_windows(ui):
    return [w for w in ui.windows() if w.showing()]


def scenario(s):
    configured(s)
    app = s.start_app(wait_tray=False)
    ui = Ui(s, app)
    item = s.items.wait(app)
    check(app.find_tray_icon() is None,
          "Bellnote's icon went into the XEmbed tray although a StatusNotifierItem host runs")
    tip = item.prop("ToolTip")
    check(str(tip[2]) == "Bellnote is ON", f"the item's tip reads {tip!r}")

    menu = item.menu()
    layout = menu.layout()
    labels = [str(props.get("label", "")) for _, props in layout]
    check(labels == [sni.dbusmenu_label(c) for c in MENU_CAPTIONS],
          f"the exported menu reads {labels}")
    for _, props in layout:
        check(bool(props.get("enabled", True)) and bool(props.get("visible", True)),
              f"an exported item is disabled or hidden: {props}")
    ids = {caption: item_id for caption, (item_id, _) in zip(MENU_CAPTIONS, layout)}

    # Left and middle clicks: answered, and nothing opens.
    item.activate(10, 10, timeout=CALL_TIMEOUT)
    item.secondary_activate(10, 10, timeout=CALL_TIMEOUT)
    time.sleep(0.7)
    check(not open_windows(ui) and not s.atspi.popups(app.pid),
          f"a left or middle click opened {open_windows(ui) + s.atspi.popups(app.pid)}")

    # A host that asks for the menu itself: answered while the menu is open.
    s.x.move(400, 300)
    item.context_menu(400, 300, timeout=CALL_TIMEOUT)
    shown = wait_for(
        lambda: ui.window(pred=lambda w: w.find(role="menu item", name="Close Bellnote")),
        5, "the menu that ContextMenu opens")
    check(ui.menu_items(shown) == MENU_CAPTIONS, f"ContextMenu shows {ui.menu_items(shown)}")
    s.x.key("Escape")
    wait_for(lambda: ui.window(pred=lambda w: w.acc == shown.acc) is None, 5,
             "Escape to close the menu")

    # Each item opens its window.
    for caption, is_window in WINDOWS:
        menu.about_to_show(timeout=CALL_TIMEOUT)
        menu.click(ids[caption], timeout=CALL_TIMEOUT)
        win = ui.wait_window(pred=is_window, what=f"the window of {caption!r}")
        check(s.x.mapped_top_level(win.name, app.pid) is not None,
              f"{caption!r}: no viewable X window named {win.name!r}")

    # Close: the modal confirmation opens after the event has been answered,
    # and the menu still answers while it is open.
    menu.click(ids["&Close Bellnote"], timeout=CALL_TIMEOUT)
    box = ui.message_box(contains="If you close Bellnote Now")
    check(len(menu.layout()) == 5, "the menu does not answer while the confirmation is open")
    ui.press(box, "Cancel")
    app.wait_ended(timeout=5)
    wait_for(lambda: not s.items.registered(), 5, "the item to leave the watcher")


if __name__ == "__main__":
    runner.main(scenario, "sni_dbus", desktop=desktops.sni_watcher())
