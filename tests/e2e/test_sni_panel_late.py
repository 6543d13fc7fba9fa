"""Xfce's panel starts a moment after Bellnote, as at a login that starts both
together: Bellnote's icon appears in the panel's notification area as a
StatusNotifierItem (not embedded over XEmbed), with its tip and its menu,
which the panel opens on the right button; no "No notification area" notice
comes, neither as a box nor on standard error."""

import time

from bellnote_e2e import desktops, runner
from bellnote_e2e.app import quit_command
from bellnote_e2e.checks import check, wait_for
from bellnote_e2e.settings import configured
from bellnote_e2e.steps import open_panel_menu
from bellnote_e2e.ui import MENU_CAPTIONS, Ui, shown

PANEL_AFTER = 1.5  # s after Bellnote's start
NOTICE_DELAY = 5  # s: when Bellnote looks for a notification area to tell of none


def scenario(s):
    configured(s)
    app = s.start_app(wait_tray=False)
    ui = Ui(s, app)
    time.sleep(PANEL_AFTER)
    check(app.running(), "Bellnote ended before the panel started")
    s.start_deferred()
    panel_up = time.monotonic() - app.started
    item = s.items.wait(app, timeout=15)
    print(f"the panel was up {panel_up:.1f} s after Bellnote's start; Bellnote's item "
          f"registered {time.monotonic() - app.started:.1f} s after it")
    check(not [w for w in s.panel.embedded() if s.x.window_pid(w) == app.pid],
          "Bellnote's icon went into the panel over XEmbed, not as a StatusNotifierItem")
    tip = item.prop("ToolTip")
    check(str(tip[2]) == "Bellnote is ON", f"the item's tip reads {tip!r}")

    plugin_pid = s.panel.plugin_pid()
    wait_for(lambda: s.x.geometry(s.panel.plugin_window())[2] >= 16, 10,
             "room for the icon in the notification area")
    px, py, pw, ph, _ = s.x.geometry(s.panel.plugin_window())
    items = open_panel_menu(s, plugin_pid, px + pw // 2, py + ph // 2)
    names = [n.name for n in items]
    check(names == [shown(c) for c in MENU_CAPTIONS], f"the panel's menu reads {names}")
    s.x.key("Escape")

    # Past the notice's delay, with room to spare: none came.
    wait_for(lambda: time.monotonic() - app.started > NOTICE_DELAY + 3, NOTICE_DELAY + 5,
             "the notice's delay to pass")
    boxes = [w for w in ui.windows() if w.role in ("alert", "dialog")]
    check(not boxes, f"a box came although the panel did: {[w.name for w in boxes]}")
    check(not s.notices(), f"standard error has {s.notices()!r}")
    check(app.running(), "Bellnote ended")

    ended = quit_command(s)
    check(ended.returncode == 0, f"Bellnote --quit ended with {ended.returncode}: {ended.stderr}")
    app.wait_ended(timeout=5)
    wait_for(lambda: all(i.partition("/")[0] != item.service for i in s.items.registered()),
             5, "the icon to leave the panel")


if __name__ == "__main__":
    runner.main(scenario, "sni_panel_late", desktop=desktops.xfce_panel(panel_later=True))
