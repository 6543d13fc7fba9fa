"""An XEmbed tray (trayer) starts a moment after Bellnote: Bellnote's icon
is embedded in it within a few seconds, opens the tray menu on the right
button, and no "No notification area" notice comes, neither as a box nor on
standard error."""

import time

from bellnote_e2e import desktops, runner
from bellnote_e2e.app import quit_command
from bellnote_e2e.checks import check, wait_for
from bellnote_e2e.settings import configured
from bellnote_e2e.ui import Ui

TRAY_AFTER = 1.5  # s after Bellnote's start
NOTICE_DELAY = 5  # s: when Bellnote looks for a notification area to tell of none


def scenario(s):
    configured(s)
    app = s.start_app(wait_tray=False)
    ui = Ui(s, app)
    time.sleep(TRAY_AFTER)
    check(app.running(), "Bellnote ended before the tray started")
    s.start_deferred()
    tray_up = time.monotonic() - app.started
    app.wait_tray_icon(timeout=10)
    print(f"the tray was up {tray_up:.1f} s after Bellnote's start; the icon was in it "
          f"{time.monotonic() - app.started:.1f} s after it")
    ui.check_tray_menu()

    wait_for(lambda: time.monotonic() - app.started > NOTICE_DELAY + 3, NOTICE_DELAY + 5,
             "the notice's delay to pass")
    boxes = [w for w in ui.windows() if w.role in ("alert", "dialog")]
    check(not boxes, f"a box came although the tray did: {[w.name for w in boxes]}")
    check(not s.notices(), f"standard error has {s.notices()!r}")

    ended = quit_command(s)
    check(ended.returncode == 0, f"Bellnote --quit ended with {ended.returncode}: {ended.stderr}")
    app.wait_ended(timeout=5)


if __name__ == "__main__":
    runner.main(scenario, "xembed_late", desktop=desktops.xembed(tray_later=True))
