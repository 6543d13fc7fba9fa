"""The scripting command line while Bellnote runs, from a terminal without a
display: `Bellnote --add "+5s" "Tea"` goes to the running copy, which shows no
"Bellnote updated" box and raises the alert five seconds later, on its due
second; --list shows the entry meanwhile; Ok takes it out, and --list then
shows nothing. A refused --add ends with 1 and changes nothing."""

import datetime as dt
import re
import subprocess
import time

from bellnote_e2e import runner
from bellnote_e2e.checks import Failure, check, wait_for
from bellnote_e2e.schedule import alert_text, read_schedule
from bellnote_e2e.settings import configured
from bellnote_e2e.ui import Ui

LATEST = 2.0  # s after the due second by which the alert's window is seen (polled)


def command(session, *args):
    """Bellnote with `args`, as from an ssh login: same user and runtime folder, no display."""
    env = {k: v for k, v in session.env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    return subprocess.run([session.exe, *args], env=env, capture_output=True, text=True,
                          timeout=30)


def scenario(s):
    configured(s)
    app = s.start_app()
    ui = Ui(s, app)

    p = command(s, "--add", "+5s", "")
    check(p.returncode == 1 and p.stderr == "Bellnote: Task cannot be empty\n",
          f"--add with an empty text: {p.returncode} {p.stderr!r}")
    check(read_schedule(s.schedule_file) == [], "a refused --add wrote to the schedule")

    asked = time.time()
    p = command(s, "--add", "+5s", "Tea")
    check(p.returncode == 0, f"--add ended with {p.returncode}: {p.stderr!r}")
    m = re.fullmatch(r"Added: 1\t(\S+)\tonce\tmessage\tTea\n", p.stdout)
    check(m is not None and not p.stderr, f"--add printed {p.stdout!r} {p.stderr!r}")
    due = dt.datetime.fromisoformat(m.group(1))
    check(abs(due.timestamp() - (asked + 5)) < 1.5, f"--add +5s at {asked:.1f} is due {due}")
    print(f"--add took {time.time() - asked:.2f} s; the entry is due {due:%H:%M:%S}")

    # A box, not the alert window, which may be up already on a slow machine.
    box = ui.window(pred=lambda w: w.role in ("alert", "dialog") and w.find(name="Alert") is None)
    check(box is None, "a box came for a change made in a terminal")
    p = command(s, "--list")
    check(p.returncode == 0 and p.stdout == f"1\t{due:%Y-%m-%dT%H:%M:%S}\tonce\tmessage\tTea\n",
          f"--list printed {p.stdout!r} {p.stderr!r}")

    def alert_mapped():
        # A window that goes while it is looked at (a tooltip, say) is no answer.
        try:
            return s.x.mapped_top_level("Bellnote", app.pid)
        except Failure:
            return None

    wid = wait_for(alert_mapped, 15, "the alert's X window", interval=0.02)
    late = time.time() - due.timestamp()
    print(f"the alert was seen {late * 1000:.0f} ms after its due second")
    check(late > -0.1, f"the alert came {-late:.2f} s before its due second")
    check(late < LATEST, f"the alert came {late:.2f} s after its due second")
    win = ui.wait_alert(timeout=5)
    check(ui.alert_text(win) == alert_text(due, "Tea"), f"the alert reads {ui.alert_text(win)!r}")
    check(wid is not None, "no alert window")

    ui.press(win, "Ok")
    wait_for(lambda: read_schedule(s.schedule_file) == [], 10, "Ok to take the entry out")
    p = command(s, "--list")
    check(p.returncode == 0 and p.stdout == "", f"--list after Ok printed {p.stdout!r}")
    check(app.running(), "Bellnote ended")


if __name__ == "__main__":
    runner.main(scenario, "script_commands")
