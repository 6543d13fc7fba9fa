"""GNOME Shell on X11 as it comes, without the AppIndicator extension: no
notification area. A few seconds after the start Bellnote says so in a box;
a second start from the application menu or a terminal then shows the
running copy's choices, raised and focused, and ends with status 0; a choice
opens its window."""

import os
import time

from bellnote_e2e import desktops, runner
from bellnote_e2e.app import App
from bellnote_e2e.checks import check, wait_for
from bellnote_e2e.gnome import settled_screenshot
from bellnote_e2e.second_start import choices_window
from bellnote_e2e.settings import configured
from bellnote_e2e.ui import MENU_CAPTIONS, Ui, shown

NOTICE_START = "No notification area was found."


def x_window_of(s, pid, name, width_over=100):
    """The viewable X window `name` of process pid (framed by the Shell)."""
    for wid, n in s.x.named(s.x.window_tree()):
        if n == name and s.x.window_pid(wid) == pid:
            _, _, w, _, state = s.x.geometry(wid)
            if state == "IsViewable" and w > width_over:
                return wid
    return None


def scenario(s):
    configured(s)
    started = time.monotonic()
    app = s.start_app(wait_tray=False)
    ui = Ui(s, app)
    box = ui.message_box(contains=NOTICE_START, timeout=15)
    after = time.monotonic() - started
    check(after >= 2, f"the notice came {after:.1f} s after the start: no time for a panel")
    check(box.name == "Bellnote", f"the notice is titled {box.name!r}")
    check(s.notices() and s.notices()[0].startswith(NOTICE_START),
          f"standard error has {s.notices()!r}")
    print(f"the notice came {after:.1f} s after the start")
    ui.press(box, "OK")
    wait_for(lambda: ui.window(pred=lambda w: w.role in ("alert", "dialog")) is None, 5,
             "the notice to close")
    check(app.running(), "Bellnote ended with the notice")

    # The way in without an icon: start it again.
    second = App(s)
    code = second.wait_ended(timeout=15)
    check(code == 0, f"the second start ended with status {code}")
    check(not Ui(s, second).windows(), "the second start showed a window of its own")
    window = wait_for(lambda: choices_window(ui), 10, "the running copy's choices")
    buttons = [b.name for b in window.find_all(role="push button")]
    check(buttons == [shown(c) for c in MENU_CAPTIONS], f"the choices read {buttons}")
    wid = wait_for(lambda: x_window_of(s, app.pid, "Bellnote"), 5, "the choices' X window")
    wait_for(lambda: s.x.root_windows("_NET_ACTIVE_WINDOW") == [wid], 5,
             f"the choices to have the focus (active: "
             f"{[hex(w) for w in s.x.root_windows('_NET_ACTIVE_WINDOW')]})")
    stacking = s.x.root_windows("_NET_CLIENT_LIST_STACKING")
    check(stacking and stacking[-1] == wid,
          f"the choices are not on top: {[hex(w) for w in stacking]}, theirs {hex(wid)}")
    shot = os.path.join(s.artifacts, "e2e-gnome_no_tray-choices.png")
    settled_screenshot(s, shot, wid)
    print(f"the choices, focused: {shot}")

    ui.press(window, "Display Status")
    status = ui.wait_window(name="Bellnote", pred=lambda w: w.find(role="table") is not None,
                            what="the status list")
    check("Display Bellnote Status" in ui.texts(status),
          f"the status list reads {ui.texts(status)}")
    check(app.running(), "Bellnote ended")


if __name__ == "__main__":
    runner.main(scenario, "gnome_no_tray", desktop=desktops.gnome(appindicator=False))
