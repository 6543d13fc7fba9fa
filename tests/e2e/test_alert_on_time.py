"""The alarm is on time: the alert window maps on the display within a quarter
of a second after its entry's due second, wherever in a second the program was
started. Two starts, half a second apart in their phase: a tick that merely
came once a second from the moment of the start would be late in one of them."""

import datetime as dt
import time

from bellnote_e2e import runner
from bellnote_e2e.checks import check, wait_for
from bellnote_e2e.schedule import Entry, alert_text, now_second, write_schedule
from bellnote_e2e.settings import configured
from bellnote_e2e.ui import Ui
from bellnote_e2e.x11 import MapWatch

MESSAGE = "Take the medicine"
LATEST = 0.25  # s after the due second
LEAD = 6  # s from the start to the due second: room for start-up on a busy machine
START_PHASES = (0.4, 0.9)  # s into a second at which Bellnote is started


def wait_phase(phase):
    """Sleeps until the wall clock is `phase` s into a second."""
    delay = (phase - time.time() % 1) % 1
    time.sleep(delay)


def one_start(s, phase):
    wait_phase(phase)
    started = time.time()
    due = now_second() + dt.timedelta(seconds=LEAD)
    write_schedule(s.schedule_file, [Entry(due, 0, MESSAGE, 0)])
    watch = MapWatch(s)
    app = s.start_app()
    ui = Ui(s, app)
    check(time.time() < due.timestamp() - 1,
          f"start-up took {time.time() - started:.1f} s, too long for the entry due at {due:%H:%M:%S}")
    alert_x = wait_for(lambda: s.x.mapped_top_level("Bellnote", app.pid), LEAD + 5,
                       "the alert's X window", interval=0.02)
    mapped = wait_for(lambda: watch.mapped_at(alert_x), 5, "the alert's map event")
    late = mapped - due.timestamp()
    print(f"started {started % 1:.3f} s into a second; alert mapped {late * 1000:.0f} ms after "
          f"its due second {due:%H:%M:%S}")
    check(late >= 0, f"the alert mapped {-late * 1000:.0f} ms before its due second")
    check(late < LATEST, f"the alert mapped {late * 1000:.0f} ms after its due second, "
          f"more than {LATEST * 1000:.0f} ms late")
    win = ui.wait_alert(timeout=5)
    check(ui.alert_text(win) == alert_text(due, MESSAGE), f"the alert reads {ui.alert_text(win)!r}")
    app.kill()
    watch.stop()


def scenario(s):
    configured(s)
    for phase in START_PHASES:
        one_start(s, phase)


if __name__ == "__main__":
    runner.main(scenario, "alert_on_time")
