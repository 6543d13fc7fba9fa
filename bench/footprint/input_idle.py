#!/usr/bin/python3
"""Input to idle: how long Bellnote keeps its user waiting after Save in the
entry form, Ok in the alert window and OK on the status list's delete
question, with a schedule of 100,000 and 1,000,000 entries (--sizes).

The real program runs on a private Xvfb display with the XEmbed tray host of
the end-to-end package (its session, desktop and schedule helpers), pinned to
one CPU (--cpu, otherwise the idlest one), with a generated schedule file of
that size beside it and no accessibility bridge, as on a desktop without a
screen reader. A first short run with the bridge on and a one-entry schedule
reads through AT-SPI where the controls sit in their windows; the measured
runs then press them with xdotool at those places (and Return for a message
box's default button), so AT-SPI costs the program nothing while it is
measured.

For each press the script polls the program's main thread every ~0.5 ms:
its run time (/proc/PID/task/PID/schedstat) and where it sleeps
(/proc/PID/task/PID/wchan). The program counts as idle once the thread has
waited in the event loop's poll for 20 ms (--quiet) without running; a
thread blocked in fsync or on a lock is still at work. Reported per press:
  sent_ms   from the start of the xdotool that sends the input to the last
            run of the main thread before the quiet (xdotool's own start,
            a few ms, is inside);
  wake_ms   from the main thread's first run after the input was sent to its
            last run before the quiet (a timer tick that falls just before
            the input's arrival can make it start early);
  cpu_ms    the main thread's run time over that span;
  blocked_ms  roughly, from the polls, the time it slept outside the event
            loop over that span (writing back the file, a lock);
  user_ms, system_ms  that run time split into the program's own code and
            the kernel's (page faults, file copies), in 10 ms clock ticks;
  others_on_cpu_ms  what else kept the program's CPU busy over the press
            (/proc/stat, 10 ms resolution): pinning keeps the program on one
            CPU, not others off it;
  mapped_ms where a box shows the result: from sending to its X MapNotify.
Figures:
  save      Save in the entry form -> "Bellnote updated" shown and idle
            (the entry appended and the file replaced);
  save_ok   OK on that box -> idle (the schedule read again and scanned);
  ok        Ok on the alert of a daily entry -> "Bellnote updated" shown and
            idle (the entry moved a day on);
  ok_ok     OK on that box -> idle (read again and scanned);
  delete    OK on "Delete Bellnote with message ..." -> idle (the entry cut
            out, the file replaced, read again and the list filled anew).
Beside each, a floor measured in the same session on the same CPU, right
before every other press and right after the others: write, the schedule's
bytes written to a new file in the same folder and synced; read, the file
read into a fresh buffer and its CR LF counted; write+read for delete. Ratios are taken press by press
against the floor measured beside it; median, quartiles and range are
printed. Nothing passes or fails on a figure: they are for reading.

  bench/footprint/input_idle.py --exe build/bin/Bellnote [--presses 9] \
      [--sizes 100000,1000000] [--json out.json]

Uses Xvfb, trayer, xev, xwininfo, xdotool, taskset and /proc.
"""

import argparse
import datetime as dt
import json
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
sys.path.insert(0, HERE)

from bellnote_e2e.app import App  # noqa: E402
from bellnote_e2e.checks import Failure, check  # noqa: E402
from bellnote_e2e.schedule import (Entry, decode_line, encode_line, machine_key,  # noqa: E402
                                   now_second)
from bellnote_e2e.schedule import write_schedule  # noqa: E402
from bellnote_e2e.session import Session  # noqa: E402
from bellnote_e2e.settings import configured  # noqa: E402
from bellnote_e2e.ui import Ui  # noqa: E402
from footprint import RootEvents, bare_env, large_schedule  # noqa: E402

# Ok in the alert window (208, 80, 73 x 33 px in the 312 x 115 window).
ALERT_SIZE = (312, 115)
ALERT_OK = (208 + 36, 80 + 16)
POLL = 0.0005


# -- the machine
def idlest_cpu(allowed, seconds=1.0):
    """The CPU of `allowed` that was idle the longest over `seconds`."""
    def idle_times():
        out = {}
        with open("/proc/stat") as f:
            for line in f:
                parts = line.split()
                if parts[0].startswith("cpu") and parts[0] != "cpu":
                    out[int(parts[0][3:])] = int(parts[4]) + int(parts[5])
        return out
    a = idle_times()
    time.sleep(seconds)
    b = idle_times()
    return max(allowed, key=lambda c: b.get(c, 0) - a.get(c, 0))


def cpu_busy_s(cpu):
    """Seconds CPU `cpu` has been busy (anything but idle and I/O wait) since
    boot, in clock ticks' resolution."""
    with open("/proc/stat") as f:
        for line in f:
            parts = line.split()
            if parts[0] == f"cpu{cpu}":
                ticks = [int(x) for x in parts[1:9]]
                return (sum(ticks) - ticks[3] - ticks[4]) / os.sysconf("SC_CLK_TCK")
    return 0.0


def user_system_s(pid):
    """(user, system) CPU seconds of the main thread, in clock ticks."""
    with open(f"/proc/{pid}/task/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    tick = os.sysconf("SC_CLK_TCK")
    return int(fields[11]) / tick, int(fields[12]) / tick


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def uptime_text():
    return subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()


# -- the main thread: its run time, and whether it waits in the event loop
# The kernel functions a thread sleeps in while it waits in poll or select:
# the event loop's wait. Asleep anywhere else (fsync, a lock) it still works.
EVENT_WAITS = {"do_sys_poll", "do_select", "core_sys_select", "ep_poll", "do_epoll_wait"}


def main_thread(pid, where=None):
    """(run time in ns, True while it waits in the event loop); `where`, a
    list, receives the kernel function it sleeps in ("0" while it runs)."""
    with open(f"/proc/{pid}/task/{pid}/schedstat") as f:
        run_ns = int(f.read().split()[0])
    with open(f"/proc/{pid}/task/{pid}/wchan") as f:
        wchan = f.read().strip()
    if where is not None:
        where.append(wchan)
    return run_ns, wchan in EVENT_WAITS


def wait_idle(pid, quiet, timeout=120):
    """Waits until the main thread has waited in the event loop, without
    running, for `quiet` s."""
    last, _ = main_thread(pid)
    since = time.monotonic()
    deadline = since + timeout
    while time.monotonic() < deadline:
        time.sleep(0.002)
        now_run, waiting = main_thread(pid)
        if now_run != last or not waiting:
            last, since = now_run, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return
    raise Failure("the program did not come to rest")


def press_until_idle(pid, send, quiet, timeout=180):
    """Runs send() (which starts the xdotool that sends the input and returns
    its process) and polls the main thread until, after it first ran again,
    it has waited in the event loop without running for `quiet` s. Returns
    (sent, wake, idle, cpu_ns) on the monotonic clock: idle is the last poll
    that saw it run or wait elsewhere."""
    start_run, _ = main_thread(pid)
    sent = time.monotonic()
    proc = send()
    wake = idle = None
    last = start_run
    deadline = sent + timeout
    sleeps = {}  # where the thread slept outside the event loop: seconds
    before = sent
    while True:
        now = time.monotonic()
        where = []
        value, waiting = main_thread(pid, where)
        if not waiting and where[0] != "0":
            sleeps[where[0]] = sleeps.get(where[0], 0.0) + (now - before)
        before = now
        if value != last or not waiting:
            last = value
            idle = now
            if wake is None:
                wake = now
        elif idle is not None and now - idle >= quiet:
            break
        if now > deadline:
            raise Failure("no rest within the time allowed after the input")
        time.sleep(POLL)
    proc.wait(timeout=10)
    return sent, wake, idle, last - start_run, sleeps


def xdotool(session, *args):
    return subprocess.Popen(["xdotool", *args], env=session.env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


# -- the floors
def write_floor(folder, data):
    # The last floor's file goes just before, untimed, as the program's own
    # rename lets its last file go: both then write into pages freed a moment
    # ago (under a hypervisor, pages never touched cost a fault on the host).
    path = os.path.join(folder, "floor.rsf")
    if os.path.exists(path):
        os.remove(path)
    t0 = time.monotonic()
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC | os.O_CLOEXEC, 0o644)
    view = memoryview(data)
    while view:
        view = view[os.write(fd, view):]
    os.fsync(fd)
    os.close(fd)
    return time.monotonic() - t0


def read_floor(path):
    t0 = time.monotonic()
    with open(path, "rb", buffering=0) as f:
        data = f.read()
    lines = data.count(b"\r\n")
    took = time.monotonic() - t0
    check(lines > 0, "the floor read no lines")
    return took


class Floors:
    """The floors, run on the program's CPU."""

    def __init__(self, cpu, schedule_file):
        self.cpu = cpu
        self.schedule_file = schedule_file

    def measure(self, kind):
        mask = os.sched_getaffinity(0)
        os.sched_setaffinity(0, {self.cpu})
        try:
            with open(self.schedule_file, "rb") as f:
                data = f.read()
            folder = os.path.dirname(self.schedule_file)
            took = 0.0
            if "write" in kind:
                took += write_floor(folder, data)
            if "read" in kind:
                took += read_floor(self.schedule_file)
            return took
        finally:
            os.sched_setaffinity(0, mask)


# -- where the controls are
def calibrate(exe):
    """Starts Bellnote once with the accessibility bridge and a one-entry
    schedule and reads where the entry form's controls and the status list's
    first message cell lie in their windows."""
    s = Session("input-idle-calibration", exe, None)
    places = {}
    try:
        s.start()
        configured(s)
        write_schedule(s.schedule_file, [Entry(dt.datetime(2031, 3, 7, 14, 5, 0), 0,
                                               "Dentist", 0)])
        app = s.start_app()
        ui = Ui(s, app)
        ui.choose("&Add New Bellnote")
        form = ui.editor()
        fx, fy, _, _ = form.extents()

        def inside(node):
            x, y = node.centre()
            return x - fx, y - fy
        places["task"] = inside(ui.control(form, "text", "Task"))
        for name in ("Hrs", "Mins", "Sec"):
            places[name] = inside(ui.combo(form, name))
        places["save"] = inside(ui.button(form, "&Save Bellnote"))
        ui.choose("&Display Status")
        win = ui.wait_window(name="Bellnote", pred=lambda w: w.find(role="table") is not None,
                             what="the status list")
        wx, wy, _, _ = win.extents()
        x, y = win.find(role="table").table_cell(0, 2).centre()
        places["cell"] = (x - wx, y - wy)
    finally:
        s.close()
    return places


# -- one measured run
class Run:
    def __init__(self, session, events, cpu, places, quiet):
        self.s = session
        self.events = events
        self.cpu = cpu
        self.places = places
        self.quiet = quiet
        self.app = None
        self.floors = Floors(cpu, session.schedule_file)
        self.presses = 0

    def start(self):
        env = bare_env(self.s)
        proc = self.s.spawn(["taskset", "-c", str(self.cpu), self.s.exe], "bellnote.log",
                            env=env)
        self.app = App(self.s, proc=proc)
        self.app.wait_tray_icon(timeout=180)
        wait_idle(self.pid, self.quiet)

    @property
    def pid(self):
        return self.app.pid

    def ours(self, ev):
        return self.s.x.window_pid(int(ev["window"].rstrip(","), 16)) == self.pid

    def next_map(self, after, timeout=180):
        """The next window of the program that maps after `after` (wall clock)."""
        ev = self.events.next(lambda e: e["type"] == "MapNotify" and e["time"] >= after
                              and self.ours(e), timeout)
        return int(ev["window"].rstrip(","), 16), ev["time"]

    def wait_unmap(self, wid, timeout=180):
        self.events.next(lambda e: e["type"] == "UnmapNotify"
                         and int(e["window"].rstrip(","), 16) == wid, timeout)

    def click_at(self, wid, offset, button=1):
        x, y, _, _, _ = self.s.x.geometry(wid)
        self.s.x.move(x + offset[0], y + offset[1])
        wait_idle(self.pid, self.quiet)  # the pointer's arrival is no part of the figure
        return lambda: xdotool(self.s, "click", str(button))

    def measure(self, send, floor_kind, box=False):
        """The press and its floor, the floor before the press on every other
        press and after it on the others, so neither gains from the order;
        returns the figures of one press."""
        self.presses += 1
        floor_first = self.presses % 2 == 1
        if floor_first:
            floor = self.floors.measure(floor_kind)
        wait_idle(self.pid, self.quiet)
        wall0 = time.time()
        self.events.drain()
        busy0, (user0, system0) = cpu_busy_s(self.cpu), user_system_s(self.pid)
        sent, wake, idle, cpu, sleeps = press_until_idle(self.pid, send, self.quiet)
        busy = cpu_busy_s(self.cpu) - busy0
        user, system = user_system_s(self.pid)
        if not floor_first:
            floor = self.floors.measure(floor_kind)
        out = {"sent_ms": (idle - sent) * 1e3, "wake_ms": (idle - wake) * 1e3,
               "cpu_ms": cpu / 1e6, "floor_ms": floor * 1e3}
        # Roughly, from the polls: the time it slept outside the event loop
        # (I/O, locks), beside cpu_ms, the time it ran.
        out["blocked_ms"] = sum(sleeps.values()) * 1e3
        # What else ran on the program's CPU meanwhile (clock-tick resolution).
        out["others_on_cpu_ms"] = max(0.0, busy * 1e3 - out["cpu_ms"])
        # The run time split into the program's own code and the kernel's
        # (page faults, copies to and from files), to clock-tick resolution.
        out["user_ms"] = (user - user0) * 1e3
        out["system_ms"] = (system - system0) * 1e3
        if os.environ.get("INPUT_IDLE_SLEEPS"):
            print("  slept outside the event loop (ms): " + ", ".join(
                f"{k} {v * 1e3:.1f}" for k, v in sorted(sleeps.items(), key=lambda kv: -kv[1])),
                flush=True)
        if box:
            wid, mapped = self.next_map(wall0, timeout=10)
            out["mapped_ms"] = (mapped - wall0) * 1e3
            out["box"] = wid
        return out

    def answer_box(self, wid, floor_kind):
        """Return on the box's default button, measured; waits for it to go."""
        out = self.measure(lambda: xdotool(self.s, "key", "Return"), floor_kind)
        self.wait_unmap(wid, timeout=10)
        return out

    # -- the three presses
    def alert_ok(self, dues):
        samples = []
        for due in dues:
            wid, _ = self.next_map(due.timestamp() - 0.5, timeout=(due - dt.datetime.now())
                                   .total_seconds() + 60)
            _, _, w, h, _ = self.s.x.geometry(wid)
            check((w, h) == ALERT_SIZE, f"the mapped window is {w}x{h}, not the alert window")
            send = self.click_at(wid, ALERT_OK)
            ok = self.measure(send, "write", box=True)
            ok_ok = self.answer_box(ok.pop("box"), "read")
            samples.append({"ok": ok, "ok_ok": ok_ok})
        return samples

    def open_from_menu(self, key):
        x, y = self.app.tray_icon_centre()
        t = time.time()
        self.events.drain()
        self.s.x.click(x, y, button=3)
        self.next_map(t, timeout=10)  # the menu
        t = time.time()
        self.s.x.key(key)
        wid, _ = self.next_map(t)
        wait_idle(self.pid, self.quiet)
        return wid

    def pick_last(self, form, name):
        """A drop-down list of the form set to its last item with the keyboard."""
        x, y, _, _, _ = self.s.x.geometry(form)
        dx, dy = self.places[name]
        self.s.x.click(x + dx, y + dy)
        time.sleep(0.3)
        self.s.x.key("End")
        self.s.x.key("Return")
        time.sleep(0.2)

    def save(self, presses):
        form = self.open_from_menu("a")
        x, y, _, _, _ = self.s.x.geometry(form)
        self.s.x.click(x + self.places["task"][0], y + self.places["task"][1])
        self.s.x.type("Input to idle")
        # Due late today, so no alert comes while the rest is measured.
        for name in ("Hrs", "Mins", "Sec"):
            self.pick_last(form, name)
        samples = []
        for _ in range(presses):
            save = self.measure(self.click_at(form, self.places["save"]), "write", box=True)
            save_ok = self.answer_box(save.pop("box"), "read")
            samples.append({"save": save, "save_ok": save_ok})
        return samples

    def delete(self, presses):
        win = self.open_from_menu("d")
        samples = []
        for _ in range(presses):
            self.s.x.click(*self.absolute(win, self.places["cell"]))
            wait_idle(self.pid, self.quiet)
            t = time.time()
            self.events.drain()
            self.s.x.click(*self.absolute(win, self.places["cell"]), button=3)
            self.next_map(t, timeout=10)  # the grid's menu
            t = time.time()
            self.s.x.key("d")
            box, _ = self.next_map(t, timeout=30)
            wait_idle(self.pid, self.quiet)
            done = self.measure(lambda: xdotool(self.s, "key", "Return"), "write+read")
            samples.append({"delete": done})
        return samples

    def absolute(self, wid, offset):
        x, y, _, _, _ = self.s.x.geometry(wid)
        return x + offset[0], y + offset[1]


def schedule_with_dues(path, entries, dues):
    """A large schedule of `entries` entries with daily entries due at `dues`
    among them, in the middle of the file."""
    large_schedule(path, entries)
    with open(path, "rb") as f:
        data = f.read()
    middle = data.find(b"\r\n", len(data) // 2) + 2
    key = machine_key()
    soon = b"".join(encode_line(Entry(d, 1, f"Due {i + 1}").plain(), key) + b"\r\n"
                    for i, d in enumerate(dues))
    with open(path, "wb") as f:
        f.write(data[:middle] + soon + data[middle:])


def check_schedule(path, count, when, moved=(), saved=0):
    """The presses did their work: the file holds `count` entries; the
    entries whose alerts were acknowledged are due a day later (at the end,
    in order), and the saved ones close the file."""
    with open(path, "rb") as f:
        data = f.read()
    lines = data.split(b"\r\n")
    check(lines[-1] == b"", f"{when}: the file ends in a partial line")
    lines = lines[:-1]
    check(len(lines) == count, f"{when}: the file holds {len(lines)} entries, not {count}")
    key = machine_key()

    def plain(stored):
        return decode_line(stored + b"\r", key)[:len(stored)]
    if moved:
        want = [Entry(d + dt.timedelta(days=1), 1, f"Due {i + 1}").plain()
                for i, d in enumerate(moved)]
        got = [plain(x) for x in lines[-len(moved):]]
        check(got == want, f"{when}: the file ends in {got}, not {want}")
    if saved:
        for stored in lines[-saved:]:
            fields = plain(stored).split(b"\x01")
            check(fields[0].endswith(b" 23:59:59") and fields[2] == b"Input to idle",
                  f"{when}: the file ends in {plain(stored)!r}")


def spread(values):
    v = sorted(values)
    q = statistics.quantiles(v, n=4, method="inclusive") if len(v) > 1 else [v[0]] * 3
    return {"median": round(statistics.median(v), 2), "q1": round(q[0], 2),
            "q3": round(q[2], 2), "min": round(v[0], 2), "max": round(v[-1], 2), "n": len(v)}


def summarise(samples):
    """Per figure: each measure's spread, and the press-by-press ratio of
    sent_ms and wake_ms to the floor measured before it."""
    figures = {}
    for sample in samples:
        for name, m in sample.items():
            figures.setdefault(name, []).append(m)
    out = {}
    for name, ms in figures.items():
        out[name] = {k: spread([m[k] for m in ms]) for k in ms[0]}
        for k in ("sent_ms", "wake_ms"):
            out[name][f"{k}_ratio_to_floor"] = spread([m[k] / m["floor_ms"] for m in ms])
    return out


def measure_size(exe, entries, cpu, places, presses, quiet, lead, spacing):
    s = Session(f"input-idle-{entries}", exe, None)
    try:
        s.start()
        configured(s)
        events = RootEvents(s.env)
        time.sleep(0.3)
        first = now_second() + dt.timedelta(seconds=lead)
        dues = [first + dt.timedelta(seconds=spacing * i) for i in range(presses)]
        schedule_with_dues(s.schedule_file, entries, dues)
        size = os.path.getsize(s.schedule_file)
        run = Run(s, events, cpu, places, quiet)
        started = time.monotonic()
        run.start()
        start_s = time.monotonic() - started
        check(dt.datetime.now() < dues[0] - dt.timedelta(seconds=1),
              f"start-up took {start_s:.1f} s, past the first due time: raise --lead")
        total = entries + presses
        samples = run.alert_ok(dues)
        check_schedule(s.schedule_file, total, "after Ok", moved=dues)
        samples += run.save(presses)
        total += presses
        check_schedule(s.schedule_file, total, "after Save", saved=presses)
        samples += run.delete(presses)
        total -= presses
        check_schedule(s.schedule_file, total, "after the deletions")
        events.close()
        return {"entries": entries, "file_bytes": size, "start_to_tray_s": round(start_s, 2),
                "figures": summarise(samples),
                "samples": [{k: {m: round(x, 3) for m, x in v.items()} for k, v in smp.items()}
                            for smp in samples]}
    finally:
        s.close()


def table(results):
    lines = ["figure    entries | program wake_ms: med [q1..q3] (min..max) | sent_ms med | "
             "cpu_ms med (user/system) | blocked_ms med | floor_ms med (min..max) | "
             "ratio wake/floor med [q1..q3] (min..max) | ratio sent/floor med"]
    for r in results:
        for name, f in r["figures"].items():
            w, p, fl = f["wake_ms"], f["sent_ms"], f["floor_ms"]
            ra, rs = f["wake_ms_ratio_to_floor"], f["sent_ms_ratio_to_floor"]
            lines.append(
                f"{name:<9} {r['entries']:>7} | {w['median']:.1f} [{w['q1']:.1f}..{w['q3']:.1f}] "
                f"({w['min']:.1f}..{w['max']:.1f}) | {p['median']:.1f} | "
                f"{f['cpu_ms']['median']:.1f} ({f['user_ms']['median']:.0f}/"
                f"{f['system_ms']['median']:.0f}) | {f['blocked_ms']['median']:.1f} | "
                f"{fl['median']:.2f} ({fl['min']:.2f}..{fl['max']:.2f}) | "
                f"{ra['median']:.2f}x [{ra['q1']:.2f}..{ra['q3']:.2f}] "
                f"({ra['min']:.2f}..{ra['max']:.2f}) | {rs['median']:.2f}x")
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("--exe", required=True, help="the Bellnote executable (MTP.wav beside it)")
    ap.add_argument("--sizes", default="100000,1000000", help="schedule sizes, comma-separated")
    ap.add_argument("--presses", type=int, default=9, help="presses of each kind per size")
    ap.add_argument("--cpu", type=int, help="the CPU for the program and the floors")
    ap.add_argument("--quiet", type=float, default=0.020,
                    help="seconds without a run of the main thread that count as idle")
    ap.add_argument("--lead", type=float, help="seconds from the start to the first alert")
    ap.add_argument("--spacing", type=float, help="seconds between the alerts")
    ap.add_argument("--json", help="also write the figures to this file")
    args = ap.parse_args()

    exe = os.path.abspath(args.exe)
    allowed = sorted(os.sched_getaffinity(0))
    cpu = args.cpu if args.cpu is not None else idlest_cpu(allowed)
    # The script and its helpers keep off the program's CPU.
    others = set(allowed) - {cpu}
    if others:
        os.sched_setaffinity(0, others)
    context = {"cpu": cpu, "load_average_start": load_average(), "uptime_start": uptime_text()}
    print(f"program pinned to CPU {cpu}; {context['uptime_start']}", flush=True)
    places = calibrate(exe)
    results = []
    for entries in (int(x) for x in args.sizes.split(",")):
        big = entries >= 500000
        lead = args.lead if args.lead is not None else (45.0 if big else 15.0)
        spacing = args.spacing if args.spacing is not None else (8.0 if big else 4.0)
        print(f"{entries} entries ...", flush=True)
        results.append(measure_size(exe, entries, cpu, places, args.presses, args.quiet, lead,
                                    spacing))
        print(table(results[-1:]), flush=True)
    context["load_average_end"] = load_average()
    context["uptime_end"] = uptime_text()
    out = {"context": context, "places": places, "sizes": results}
    print()
    print(table(results))
    print(f"load average at the start {context['load_average_start']}, "
          f"at the end {context['load_average_end']}")
    if args.json:
        with open(args.json, "w") as f:
            json.dump(out, f, indent=2)
    return 0


if __name__ == "__main__":
    sys.exit(main())
