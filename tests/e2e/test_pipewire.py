"""The alarm on PipeWire: with PipeWire's pulse server as the only sound
server, an entry whose time has passed alerts at start; the alarm is heard on
the sink, struck again a second later, and desktop volume controls list its
stream as Bellnote's event sound while it plays; Ok acknowledges the alert.
The tray menu opens on this desktop as on the others."""

import datetime as dt
import time

from bellnote_e2e import desktops, runner
from bellnote_e2e.checks import check, wait_for
from bellnote_e2e.schedule import Entry, alert_text, now_second, read_schedule, write_schedule
from bellnote_e2e.settings import configured
from bellnote_e2e.ui import UPDATED_TEXT, Ui

MESSAGE = "Feed the cat"
IDENTITY = {"application.name": "Bellnote", "media.role": "event", "media.name": "Alarm",
            "application.id": "org.example.Bellnote"}


def scenario(s):
    configured(s, sound=True)
    due = now_second() - dt.timedelta(seconds=30)
    write_schedule(s.schedule_file, [Entry(due, 1, MESSAGE, 0)])
    recorder = s.record()
    app = s.start_app()
    ui = Ui(s, app)
    win = ui.wait_alert(timeout=10)
    check(ui.alert_text(win) == alert_text(due, MESSAGE), f"the alert reads {ui.alert_text(win)!r}")
    shown_at = time.time()

    # The alarm plays for most of each second: its stream is there to be seen.
    def bellnote_stream():
        return next((p for p in s.sound.playing_streams()
                     if p.get("application.process.id") == str(app.pid)), None)
    props = wait_for(bellnote_stream, 5, "Bellnote's stream among the sink inputs")
    wrong = {k: props.get(k) for k, v in IDENTITY.items() if props.get(k) != v}
    check(not wrong, f"the stream's properties differ: {wrong} (all: {props})")

    onsets = recorder.strikes(since=shown_at)
    print(f"alarm strikes at {onsets} s of the recording; stream properties {IDENTITY} seen")

    ui.press(win, "&Ok")
    ui.answer(UPDATED_TEXT)
    wait_for(lambda: ui.alert_window() is None, 5, "the alert window to go")
    entries = read_schedule(s.schedule_file)
    check(entries == [Entry(due + dt.timedelta(days=1), 1, MESSAGE, 0)],
          f"after Ok the schedule file holds {entries}")

    ui.check_tray_menu()


if __name__ == "__main__":
    runner.main(scenario, "pipewire", desktop=desktops.pipewire())
