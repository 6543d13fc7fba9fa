"""`Bellnote --quit` from a terminal without a display, with a tray: a copy in
another folder is not the one running and says so (exit 1), and the running
copy stays; then --quit ends the running copy (its close confirmation open),
its icon leaves the tray, and it exits 0 once that copy is gone. Once nothing
runs, --quit says so and exits 1. With the tray there, no notice about a
missing notification area comes meanwhile."""

import time

from bellnote_e2e import runner
from bellnote_e2e.app import other_copy, quit_command
from bellnote_e2e.checks import check, wait_for
from bellnote_e2e.settings import configured
from bellnote_e2e.ui import Ui

NOTICE_AFTER = 7  # s: the notice would come 5 s after the start


def scenario(s):
    configured(s)
    started = time.monotonic()
    app = s.start_app()
    ui = Ui(s, app)

    exe, folder = other_copy(s)
    p = quit_command(s, exe)
    check(p.returncode == 1, f"--quit of another folder's copy ended with {p.returncode}")
    want = f"Bellnote: no copy of Bellnote is running on the folder {folder}.\n"
    check(p.stderr == want, f"--quit of another folder's copy said {p.stderr!r}")
    # Past the moment at which a missing notification area would be told.
    time.sleep(NOTICE_AFTER - (time.monotonic() - started))
    check(app.running() and app.find_tray_icon() is not None,
          "--quit of another folder's copy ended the running one")
    check(ui.window(pred=lambda w: w.role in ("alert", "dialog")) is None,
          "a box came although the tray is there")

    # Even with the close confirmation waiting for an answer.
    ui.choose("&Close Bellnote")
    ui.message_box(contains="If you close Bellnote Now")
    p = quit_command(s)
    check(p.returncode == 0, f"Bellnote --quit ended with {p.returncode}: {p.stderr!r}")
    check(not p.stdout and not p.stderr, f"Bellnote --quit printed {p.stdout!r} {p.stderr!r}")
    check(not app.running(), "Bellnote --quit came back while Bellnote still runs")
    check(app.wait_ended(timeout=5) == 0, f"Bellnote ended with {app.proc.returncode}")
    wait_for(lambda: app.find_tray_icon() is None, 5, "the icon to leave the tray")
    log = s.app_log()
    check("notification area" not in log, f"a tray is there, yet Bellnote said: {log!r}")

    p = quit_command(s)
    check(p.returncode == 1, f"--quit with nothing running ended with {p.returncode}")
    want = f"Bellnote: no copy of Bellnote is running on the folder {s.app_dir}.\n"
    check(p.stderr == want, f"--quit with nothing running said {p.stderr!r}")


if __name__ == "__main__":
    runner.main(scenario, "quit")
