"""What a start shows while another copy runs on the same application
folder: the refusal box, or the running copy's window of choices."""

import os

from .checks import check, wait_for
from .ui import MENU_CAPTIONS

ALREADY_RUNNING = "Bellnote is already running."


def running_box(ui):
    return ui.window(pred=lambda w: w.role in ("alert", "dialog")
                     and ALREADY_RUNNING in ui.texts(w))


def icon_colours(s, box):
    """Counts the clearly blue, red and yellow pixels of the box's icon as it
    is on screen: the information icon is blue, warning yellow, critical red."""
    image = box.find(role="image")
    check(image is not None, f"the box has no icon: {box.dump()}")
    x, y, w, h = image.extents()
    check(w > 0 and h > 0, "the box's icon has no place on screen")
    shot = os.path.join(s.root, "icon.rgb")
    s.screenshot("rgb:" + shot, crop=(x, y, w, h), depth=8)  # red, green, blue bytes
    with open(shot, "rb") as f:
        raw = f.read()
    check(len(raw) == w * h * 3, f"the icon's picture has {len(raw)} bytes for {w} x {h} pixels")
    blue = red = yellow = 0
    for i in range(0, len(raw) - 2, 3):
        r, g, b = raw[i], raw[i + 1], raw[i + 2]
        if b > 150 and r < 100 and g < 100:
            blue += 1
        elif r > 150 and g < 100 and b < 100:
            red += 1
        elif r > 150 and g > 150 and b < 100:
            yellow += 1
    return blue, red, yellow


def check_refusal(s, app, ui):
    """The box of a refused copy, its answer and its end."""
    box = wait_for(lambda: running_box(ui), 15, f"the box {ALREADY_RUNNING!r}")
    check(box.name == "Bellnote", f"the box is titled {box.name!r}")
    check(ui.texts(box) == [ALREADY_RUNNING], f"the box reads {ui.texts(box)}")
    buttons = [b.name for b in box.find_all(role="push button")]
    check(buttons == ["OK"], f"the box has the buttons {buttons}")
    blue, red, yellow = icon_colours(s, box)
    print(f"icon of the box: {blue} blue, {red} red, {yellow} yellow pixels")
    check(blue > 20 and red == 0 and yellow == 0,
          f"the box's icon is not the information icon (blue {blue}, red {red}, "
          f"yellow {yellow} pixels)")
    others = [w for w in ui.windows() if w.acc != box.acc]
    check(not others, f"the refused copy shows more than its box: {others}")
    check(app.running() and app.find_tray_icon() is None,
          "the refused copy put an icon in the tray")
    ui.press(box, "OK")
    code = app.wait_ended()
    check(code == 0, f"the refused copy ended with status {code}")


def choices_window(ui):
    return ui.window(pred=lambda w: w.name == "Bellnote" and len(w.find_all(role="push button")) == 5)


def check_handover(s, app, ui, running_ui):
    """A start that handed over: it ends with status 0 showing nothing, and
    the running copy shows the menu's choices as buttons, in the menu's order."""
    code = app.wait_ended(timeout=15)
    check(code == 0, f"the copy that handed over ended with status {code}")
    check(app.find_tray_icon() is None, "the copy that handed over put an icon in the tray")
    window = wait_for(lambda: choices_window(running_ui), 10,
                      "the running copy's window of choices")
    buttons = [b.name for b in window.find_all(role="push button")]
    expected = [c.replace("&", "") for c in MENU_CAPTIONS]
    check(buttons == expected, f"the choices read {buttons}, not {expected}")
    return window
