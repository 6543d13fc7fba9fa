"""Crash safety of the schedule file: Bellnote is killed (SIGKILL) at random
moments while it saves, acknowledges, delays and deletes entries, again and
again. After every kill the file must load (every line decodes to the entry
layout, no partial line) and hold exactly a state that the interrupted action
may leave: the one before it, the one after it, or, for Ok and Delay, the one
between their removal and their append. So every entry that was complete before
the kill is still there, unchanged."""

import datetime as dt
import glob
import os
import random
import signal
import time

from bellnote_e2e import runner
from bellnote_e2e.checks import Failure, check, wait_for
from bellnote_e2e.schedule import Entry, read_schedule
from bellnote_e2e.settings import configured
from bellnote_e2e.ui import RECURRENCES, Ui

KILLS = 40
TIME_BUDGET = 150.0  # seconds; the loop stops early rather than run long
MIN_KILLS = 25


def legal_states(action, before, target, moved):
    """The schedule files that an interrupted action may leave."""
    states = [before]
    if action == "save":
        states.append(before + [moved])
        return states
    rest = list(before)
    rest.remove(target)
    states.append(rest)
    if moved is not None:
        states.append(rest + [moved])
    return states


class KillTiming:
    """Picks the moment of each kill, counted from the click. Most kills aim at
    the window in which the click arrives and the handler writes: between the
    latest delay that still found the file as before and the earliest that
    found it changed, which the kills themselves narrow down on this machine.
    The rest fall anywhere in the next 0.6 s (message box, reload)."""

    def __init__(self, rng):
        self.rng = rng
        self.unchanged = 0.0  # latest delay that left the file as before
        self.changed = 0.03   # earliest delay that found it changed

    def pick(self):
        if self.rng.random() < 0.25:
            return self.rng.uniform(0, 0.6)
        lo = max(0.0, min(self.unchanged, self.changed) - 0.002)
        return self.rng.uniform(lo, max(self.unchanged, self.changed) + 0.002)

    def learn(self, delay, changed):
        if changed:
            self.changed = min(self.changed, delay) if delay > self.unchanged else self.changed
        else:
            self.unchanged = max(self.unchanged, delay) if delay < self.changed else self.unchanged


def click_and_kill(s, app, delay, node):
    x, y = node.centre()
    clicker = s.x.click_async(x, y)
    time.sleep(delay)
    app.killed = True
    os.kill(app.pid, signal.SIGKILL)
    app.wait_ended(timeout=5)
    clicker.wait(timeout=5)


def parse_alert(text):
    head, message = text.split("\n", 1)
    return dt.datetime.strptime(head, "%d %b %Y %I:%M:%S %p"), message


def scenario(s):
    seed = int(os.environ.get("BELLNOTE_CRASH_SEED", time.time()))
    print(f"random seed {seed} (BELLNOTE_CRASH_SEED={seed} repeats this run's choices)")
    rng = random.Random(seed)
    configured(s)
    stats = {"save": 0, "ok": 0, "delay": 0, "delete": 0}
    outcomes = {"before": 0, "after": 0, "between": 0}
    timing = KillTiming(rng)
    kills = 0
    serial = 0
    started = time.monotonic()
    while kills < KILLS and time.monotonic() - started < TIME_BUDGET:
        before = read_schedule(s.schedule_file)
        try:
            app = s.start_app()
        except Failure:
            if s.tray.running():
                raise
            s.app.kill()  # the tray host fell over under it: start both again
            continue
        ui = Ui(s, app)
        now = dt.datetime.now()
        due_now = any(e.due <= now for e in before)
        win = ui.wait_alert(timeout=5) if due_now else None

        target = moved = None
        if win is not None:
            due, message = parse_alert(ui.alert_text(win))
            matches = [e for e in before if e.due == due and e.text == message]
            check(len(matches) == 1, f"the alert {message!r} at {due} is not one entry of {before}")
            target = matches[0]
            action = "ok" if rng.random() < 0.6 else "delay"
            if action == "ok":
                step = {0: None, 1: dt.timedelta(days=1)}[target.recurrence]
                moved = None if step is None else Entry(target.due + step, 1, target.text, 0)
                trigger = (win, "&Ok")
            else:
                moved = Entry(target.due + dt.timedelta(minutes=10), target.recurrence,
                              target.text, 0)
                trigger = (win, "&Delay by")
        elif before and rng.random() < 0.5:
            action = "delete"
            row = rng.randrange(len(before))
            target = before[row]
            ui.choose("&Display Status")
            status = ui.wait_window(name="Bellnote", pred=lambda w: w.find(role="table") is not None,
                                    what="the status list")
            grid = status.find(role="table")
            s.x.click(*grid.table_cell(row, 2).centre())
            wait_for(lambda: grid.table_cell(row, 2).has("SELECTED"), 5, "the row selected")
            s.x.click(*grid.table_cell(row, 2).centre(), button=3)
            menu = ui.wait_window(pred=lambda w: w.find(role="menu item", name="Delete Bellnote")
                                  is not None, what="the grid's pop-up menu")
            s.x.click(*menu.find(role="menu item", name="Delete Bellnote").centre())
            box = ui.message_box(contains="Delete Bellnote with message")
            check(ui.box_text(box).endswith(target.text), "the confirmation names another entry")
            trigger = (box, "OK")
        else:
            action = "save"
            serial += 1
            text = f"Crash test {serial} {rng.randrange(10**6)}"
            recurrence = rng.choice([0, 1])
            ui.choose("&Add New Bellnote")
            form = ui.editor()
            ui.set_text(ui.control(form, "text", "Task"), text)
            if recurrence:
                ui.select_in_list(ui.combo(form, "Type of Bellnote"), 1, RECURRENCES[1])
            # The form's defaults: today at 00:00:00, so the entry is due at once.
            moved = Entry(dt.datetime.combine(dt.date.today(), dt.time()), recurrence, text, 0)
            trigger = (form, "&Save Bellnote")
        delay = timing.pick()
        click_and_kill(s, app, delay, ui.button(*trigger))
        kills += 1
        stats[action] += 1

        try:
            after = read_schedule(s.schedule_file)
        except Failure as e:
            raise Failure(f"kill {kills} during {action}: the schedule file does not load: {e}")
        states = legal_states(action, before, target, moved)
        check(after in states,
              f"kill {kills} during {action} of {target or moved}: the schedule file holds\n"
              f"  {after}\nnot one of\n  " + "\n  ".join(map(str, states)))
        outcome = ("before" if after == states[0] else
                   "after" if after == states[-1] else "between")
        outcomes[outcome] += 1
        timing.learn(delay, outcome != "before")

    elapsed = time.monotonic() - started
    leftovers = [os.path.basename(p) for p in glob.glob(os.path.join(s.app_dir, "*"))
                 if os.path.basename(p) not in ("Bellnote", "MTP.wav", "Bellnote.rsf")]
    print(f"crash safety: {kills} kills survived in {elapsed:.0f} s; actions {stats}; "
          f"file found as before the action {outcomes['before']}, after it {outcomes['after']}, "
          f"between removal and append {outcomes['between']}; "
          f"{len(read_schedule(s.schedule_file))} entries at the end; "
          f"the click reaches the file between {timing.unchanged * 1000:.1f} and "
          f"{timing.changed * 1000:.1f} ms after it is sent; "
          f"other files left in the application folder: {leftovers or 'none'}; "
          f"tray host restarted {s.tray.restarts} times")
    check(kills >= MIN_KILLS, f"only {kills} kills in {elapsed:.0f} s")


if __name__ == "__main__":
    runner.main(scenario, "crash_safety")
