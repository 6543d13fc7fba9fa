"""Xfce's panel starts a moment after Bellnote, as at a login that starts both
together: Bellnote's icon appears in the panel's notification area as a
StatusNotifierItem (not embedded over XEmbed), with its tip and its menu,
which the panel opens on the right button; no "No notification area" notice
comes, neither as a box nor on standard error."""

import os
import time

import harness
import sni
from bellnote_ui import MENU_CAPTIONS, Ui, configured, shown
from desktops import quit_command
from harness import check, wait_for
from test_sni_panel import open_panel_menu

PANEL_AFTER = 1.5  # s after Bellnote's start
NOTICE_DELAY = 5  # s: when Bellnote looks for a notification area to tell of none


class LatePanelSession(sni.PanelSession):
    """Xfce's panel, started only when the test says so."""

    def _start_trayer(self):
        pass

    def start_panel(self):
        sni.PanelSession._start_trayer(self)


def notices(s):
    with open(os.path.join(s.logs, "bellnote.log"), errors="replace") as f:
        return [line for line in f.read().splitlines() if "notification area" in line]


def scenario(s):
    configured(s)
    app = s.start_app(wait_tray=False)
    ui = Ui(s, app)
    time.sleep(PANEL_AFTER)
    check(app.running(), "Bellnote ended before the panel started")
    s.start_panel()
    panel_up = time.monotonic() - app.started
    item = s.wait_item(app, timeout=15)
    print(f"the panel was up {panel_up:.1f} s after Bellnote's start; Bellnote's item "
          f"registered {time.monotonic() - app.started:.1f} s after it")
    check(app.find_tray_icon() is None,
          "Bellnote's icon went into the panel over XEmbed, not as a StatusNotifierItem")
    tip = item.prop("ToolTip")
    check(str(tip[2]) == "Bellnote is ON", f"the item's tip reads {tip!r}")

    plugin_pid = s.plugin_pid()
    wait_for(lambda: s.geometry(s.plugin_window())[2] >= 16, 10,
             "room for the icon in the notification area")
    px, py, pw, ph, _ = s.geometry(s.plugin_window())
    items = open_panel_menu(s, plugin_pid, px + pw // 2, py + ph // 2)
    names = [n.name for n in items]
    check(names == [shown(c) for c in MENU_CAPTIONS], f"the panel's menu reads {names}")
    s.key("Escape")

    # Past the notice's delay, with room to spare: none came.
    wait_for(lambda: time.monotonic() - app.started > NOTICE_DELAY + 3, NOTICE_DELAY + 5,
             "the notice's delay to pass")
    boxes = [w for w in ui.windows() if w.role in ("alert", "dialog")]
    check(not boxes, f"a box came although the panel did: {[w.name for w in boxes]}")
    check(not notices(s), f"standard error has {notices(s)!r}")
    check(app.running(), "Bellnote ended")

    ended = quit_command(s)
    check(ended.returncode == 0, f"Bellnote --quit ended with {ended.returncode}: {ended.stderr}")
    app.wait_ended(timeout=5)
    wait_for(lambda: all(i.partition("/")[0] != item.service for i in s.registered_items()),
             5, "the icon to leave the panel")


if __name__ == "__main__":
    harness.main(scenario, "sni_panel_late", session_class=LatePanelSession)
