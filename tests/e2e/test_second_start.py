"""One running copy per application folder. Two copies started together (an
autostart and a start by hand): one runs with its icon in the tray, the other
ends with status 0, with no icon and before the first-run check — after
"Bellnote is already running." while the running copy cannot answer yet, or
handing over to it, which then shows the tray menu's choices in a window. A
later start always hands over. A copy that was killed leaves its lock behind;
the next start takes it over."""

import os
import time

import harness
from bellnote_ui import FIRST_RUN_TEXT, MENU_CAPTIONS, Ui, configured
from harness import check, lock_file, wait_for

ALREADY_RUNNING = "Bellnote is already running."


def running_box(ui):
    return ui.window(pred=lambda w: w.role in ("alert", "dialog")
                     and ALREADY_RUNNING in ui.texts(w))


def lock_files(s):
    """The folder's lock file, where there is one; the runtime folder the
    session names holds none."""
    check(not [n for n in os.listdir(s.runtime) if n.startswith("Bellnote-")],
          f"Bellnote files in the session's runtime folder: {os.listdir(s.runtime)}")
    path = lock_file(s.files_dir)
    return [path] if os.path.exists(path) else []


def lock_owner(path):
    with open(path) as f:
        return int(f.readline())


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


def scenario(s):
    configured(s)
    first, second = s.start_apps(2)
    uis = {first: Ui(s, first), second: Ui(s, second)}
    had_icon = set()

    def settled():
        for app in (first, second):
            if app.find_tray_icon() is not None:
                had_icon.add(app)
        for winner, loser in ((first, second), (second, first)):
            if winner in had_icon and running_box(uis[loser]) is not None:
                return winner, loser
        return None
    def handed_over():
        for winner, loser in ((first, second), (second, first)):
            if not loser.running() and winner.find_tray_icon() is not None:
                return winner, loser
        return None

    winner, loser = wait_for(lambda: settled() or handed_over(), 20,
                             "one copy in the tray and the other's box or end")
    check(loser not in had_icon, "both copies had an icon in the tray")
    print(f"copy {'1' if winner is first else '2'} of 2 won the folder")
    if loser.running():
        print("the other copy came before the winner listened: it says so")
        check_refusal(s, loser, uis[loser])
    else:
        print("the other copy handed over")
        check_handover(s, loser, uis[loser], uis[winner])
        s.key("Escape")
        wait_for(lambda: choices_window(uis[winner]) is None, 5, "Escape to put the choices away")

    time.sleep(1.5)  # a copy that went on running would be in the tray by now
    check(winner.running(), "the running copy ended")
    check(winner.find_tray_icon() is not None, "the running copy's icon left the tray")
    check(not loser.running() and loser.find_tray_icon() is None,
          "the refused copy is still there")
    mine = [w for w in uis[winner].windows()
            if w.role != "tool tip" and not (w.name == "Bellnote" and w.find_all(role="push button"))]
    check(not mine, f"the running copy shows windows: {mine}")
    locks = lock_files(s)
    check(len(locks) == 1 and lock_owner(locks[0]) == winner.pid,
          f"lock files: {locks}")

    # Without settings a start would begin with the first-run message; a
    # refused copy never gets that far, and writes no settings.
    os.remove(s.registry_file)
    third = harness.App(s)
    third_ui = Ui(s, third)
    check_handover(s, third, third_ui, uis[winner])
    check(third_ui.window(pred=lambda w: FIRST_RUN_TEXT in third_ui.texts(w)) is None,
          "the copy that handed over showed the first-run message")
    check(not os.path.exists(s.registry_file), "the refused copy wrote settings")
    configured(s)

    # Killed, the running copy leaves its lock file; the next start takes it over.
    dead = winner.pid
    winner.kill()
    check([lock_owner(p) for p in lock_files(s)] == [dead],
          f"lock files after the kill: {lock_files(s)}")
    app = s.start_app()
    ui = Ui(s, app)
    time.sleep(1.0)  # a box would come up together with the icon
    check(running_box(ui) is None, "a start after a killed copy was refused")
    check(app.running() and app.find_tray_icon() is not None, "the new copy is not in the tray")
    check([lock_owner(p) for p in lock_files(s)] == [app.pid],
          f"lock files after the new start: {lock_files(s)}")


if __name__ == "__main__":
    harness.main(scenario, "second_start")
