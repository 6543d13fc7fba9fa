#!/usr/bin/python3
"""Footprint of Bellnote beside a floor: a bare Qt program with only a tray icon
and a one-second timer (bellnote_footprint_floor, built from this folder).

Both run on the same private virtual display with the same tray host, in the
same run, so the figures compare like with like. Measured:
  - start-up: from the start of the process until its icon is embedded in the
    tray (the X ReparentNotify into the tray host), median of several starts;
  - resident memory after 15 s idle: RSS, PSS and USS from
    /proc/PID/smaps_rollup, each program alone beside the display and the tray
    host, and both at the same moment (PSS depends on who else maps a library);
  - CPU time over 60 s idle (scheduler run time of all threads);
  - alert latency: the due second -> the alert window mapped (X MapNotify),
    over several entries, each acknowledged with Ok before the next is due;
  - the due second -> the first audible sample of the alarm, beside paplay of
    the same sound started at a due second, both recorded from the null sink's
    monitor in one recording;
  - start-up with a schedule of --large entries (1,000,000 by default, 0 to
    leave it out) against the load floor: the floor program that first reads
    the same file and finds every CR LF with memchr; and RSS after the settle;
  - with --soak SECONDS: RSS/PSS sampled while Bellnote ticks idle, and the
    growth over that time.
Goals: start-up and PSS each within 1.5x the floor's; idle CPU below 0.1 %;
latency below 50 ms; first audible sample within 1.2x paplay's; start-up
with the large schedule within 3x the load floor; no memory growth over the
soak.

  bench/footprint/footprint.py --exe build/bin/Bellnote \
      --floor build/bench/footprint/bellnote_footprint_floor [--soak 3600]

Uses only public tools: Xvfb, trayer, xev, xwininfo, xdotool and /proc.
"""

import argparse
import array
import datetime as dt
import json
import os
import queue
import statistics
import subprocess
import sys
import threading
import time

# The end-to-end tests' package, from this file's place in the tree.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "tests", "e2e"))

from bellnote_e2e.checks import Failure, check, run  # noqa: E402
from bellnote_e2e.schedule import (Entry, encode_line, machine_key, now_second,  # noqa: E402
                                   write_schedule)
from bellnote_e2e.session import Session  # noqa: E402

GOAL_STARTUP_RATIO = 1.5
GOAL_PSS_RATIO = 1.5
GOAL_IDLE_CPU_PERCENT = 0.1
GOAL_LATENCY_MS = 50.0
GOAL_AUDIBLE_RATIO = 1.2
GOAL_LARGE_STARTUP_RATIO = 3.0


class RootEvents:
    """Structure events of the root window (xev), stamped with the wall clock
    as they arrive."""

    def __init__(self, env):
        self.proc = subprocess.Popen(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"],
                                     env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     text=True, bufsize=1)
        self.events = queue.Queue()
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        current = None
        for line in self.proc.stdout:
            stamp = time.time()
            if line and not line[0].isspace() and " event, serial " in line:
                current = {"type": line.split()[0], "time": stamp}
            elif current is not None and line.strip().startswith("event 0x"):
                # "    event 0x..., window 0x..., parent 0x..., ..."
                for part in line.strip().split(", "):
                    k, _, v = part.partition(" ")
                    current[k] = v
                self.events.put(current)
                current = None

    def next(self, pred, timeout):
        deadline = time.monotonic() + timeout
        while True:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise Failure("timed out waiting for an X event")
            try:
                ev = self.events.get(timeout=remaining)
            except queue.Empty:
                continue
            if pred(ev):
                return ev

    def drain(self):
        while not self.events.empty():
            self.events.get_nowait()

    def close(self):
        self.proc.terminate()
        self.proc.wait(timeout=5)


def bare_env(session):
    """The program's environment as a user's desktop gives it: no
    accessibility forced on."""
    env = dict(session.env)
    env["QT_QPA_PLATFORM"] = "xcb"
    return env


def start_measured(session, events, exe, root_window, args=(), timeout=20):
    """Starts exe, returns (Popen, seconds until its icon is in the tray)."""
    events.drain()
    t0 = time.time()
    proc = session.spawn([exe, *args], f"{os.path.basename(exe)}.log", env=bare_env(session))
    ev = events.next(lambda e: e["type"] == "ReparentNotify"
                     and int(e.get("parent", "0x0").rstrip(","), 16) != root_window, timeout)
    wid = int(ev["window"].rstrip(","), 16)
    pid = session.x.window_pid(wid)
    check(pid == proc.pid, f"the window reparented into the tray belongs to pid {pid}, "
                           f"not to {exe} ({proc.pid})")
    return proc, ev["time"] - t0


def stop(proc):
    proc.kill()
    proc.wait(timeout=5)


def smaps_rollup(pid):
    out = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 3 and parts[2] == "kB":
                out[parts[0].rstrip(":")] = int(parts[1])
    return out


def uss(rollup):
    """Memory only this process holds."""
    return rollup["Private_Clean"] + rollup["Private_Dirty"]


def pss_by_mapping(pid, top=8):
    """PSS (kB) per mapped file (or [heap], [anon]...), largest first."""
    totals = {}
    name = None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            parts = line.split()
            if "-" in parts[0] and len(parts) >= 5 and ":" in parts[3]:
                name = os.path.basename(parts[5]) if len(parts) > 5 else "[anon]"
            elif parts[0] == "Pss:":
                totals[name] = totals.get(name, 0) + int(parts[1])
    return dict(sorted(totals.items(), key=lambda kv: -kv[1])[:top])


def cpu_seconds(pid):
    """Scheduler run time of all threads of pid, in seconds."""
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total / 1e9


def slope(xs, ys):
    """Least-squares slope of ys over xs."""
    n = len(xs)
    if n < 2:
        return 0.0
    mx, my = sum(xs) / n, sum(ys) / n
    var = sum((x - mx) ** 2 for x in xs)
    return sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / var if var else 0.0


def cpu_ticks_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def root_window(session):
    out = run(["xwininfo", "-root"], session.env)
    return int(out.split("Window id:")[1].split()[0], 16)


def alert_latency(session, events, root, exe, count, spacing):
    """Starts Bellnote with `count` one-time entries due `spacing` s apart and
    measures each alert's map time against its due second."""
    first = now_second() + dt.timedelta(seconds=4)
    dues = [first + dt.timedelta(seconds=spacing * i) for i in range(count)]
    write_schedule(session.schedule_file,
                           [Entry(d, 0, f"Latency {i + 1}") for i, d in enumerate(dues)])
    proc, _ = start_measured(session, events, exe, root)
    latencies = []
    try:
        for due in dues:
            due_epoch = due.timestamp()
            ev = events.next(lambda e: e["type"] == "MapNotify"
                             and session.x.window_pid(int(e["window"].rstrip(","), 16)) == proc.pid
                             and e["time"] > due_epoch - 0.5, spacing + 5)
            latencies.append((ev["time"] - due_epoch) * 1000.0)
            wid = int(ev["window"].rstrip(","), 16)
            # Ok sits at the right of the bottom row (208, 80, 73 x 33 px in the window).
            x, y, w, h, _ = session.x.geometry(wid)
            check((w, h) == (312, 115), f"the mapped window is {w}x{h}, not the alert window")
            session.x.click(x + 208 + 36, y + 80 + 16)
            events.next(lambda e: e["type"] == "UnmapNotify"
                        and int(e["window"].rstrip(","), 16) == wid, 5)
    finally:
        stop(proc)
    return latencies


class StampedRecorder:
    """Records the null sink's monitor (s16le mono) and keeps when each chunk
    arrived, so a sample's index maps to the wall clock."""

    RATE = 16000

    def __init__(self, session):
        self.proc = session.spawn(["parec", "-d", "e2e.monitor", "--raw", "--format=s16le",
                                   f"--rate={self.RATE}", "--channels=1",
                                   "--latency-msec=5", "--client-name=footprint"],
                                  "parec-footprint.log", stdout=subprocess.PIPE)
        self.data = bytearray()
        self.arrivals = []  # (wall time, bytes received by then)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()
        # An idle null sink renders long blocks; suspending and resuming it
        # restarts its clock, so the recorder's short blocks apply.
        deadline = time.monotonic() + 5
        while len(self.data) < self.RATE // 5 and time.monotonic() < deadline:
            for state in ("1", "0"):
                run(["pactl", "suspend-sink", "e2e", state], session.env)
            time.sleep(0.3)
        check(len(self.data) >= self.RATE // 5, "parec delivers no samples")

    def _read(self):
        fd = self.proc.stdout.fileno()
        while True:
            chunk = os.read(fd, 4096)
            if not chunk:
                return
            self.data += chunk
            self.arrivals.append((time.time(), len(self.data)))

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=5)
        self.thread.join(timeout=5)
        samples = array.array("h")
        samples.frombytes(bytes(self.data[: len(self.data) // 2 * 2]))
        # The wall time of sample 0: the earliest arrival less the samples that
        # came with it; later chunks only arrive later than their samples.
        start = min(t - (n // 2) / self.RATE for t, n in self.arrivals)
        return samples, start

    @classmethod
    def first_sound(cls, samples, start, after, within=1.5, threshold=64):
        """Wall time of the first sample at or above threshold (of 32768)
        from `after` on; the null sink's silence is exact zero."""
        first = max(0, int((after - start) * cls.RATE))
        last = min(len(samples), first + int(within * cls.RATE))
        for i in range(first, last):
            if abs(samples[i]) >= threshold:
                return start + i / cls.RATE
        return None


def sleep_until(epoch):
    while True:
        left = epoch - time.time()
        if left <= 0:
            return
        time.sleep(min(left, 0.05) if left > 0.06 else left)


def audible_latency(session, events, root, exe, count, spacing):
    """Due second -> first audible sample: Bellnote's alarm for `count`
    one-time entries, each acknowledged at once, and between them paplay of
    the same sound started at a due second of its own; one recording."""
    session.write_registry({"STARTUP": "0", "SOUND": "1", "BAT_ALRM": "0",
                            "BAT_ALRM_VAL": "10"})
    wav = os.path.join(session.app_dir, "MTP.wav")
    first = now_second() + dt.timedelta(seconds=5)
    dues = [first + dt.timedelta(seconds=spacing * i) for i in range(count)]
    write_schedule(session.schedule_file,
                           [Entry(d, 0, f"Audible {i + 1}") for i, d in enumerate(dues)])
    recorder = StampedRecorder(session)
    proc, _ = start_measured(session, events, exe, root)
    paplay_dues, paplay_lag = [], []
    try:
        for due in dues:
            due_epoch = due.timestamp()
            ev = events.next(lambda e: e["type"] == "MapNotify"
                             and session.x.window_pid(int(e["window"].rstrip(","), 16)) == proc.pid
                             and e["time"] > due_epoch - 0.5, spacing + 5)
            wid = int(ev["window"].rstrip(","), 16)
            x, y, w, h, _ = session.x.geometry(wid)
            check((w, h) == (312, 115), f"the mapped window is {w}x{h}, not the alert window")
            session.x.click(x + 208 + 36, y + 80 + 16)
            events.next(lambda e: e["type"] == "UnmapNotify"
                        and int(e["window"].rstrip(","), 16) == wid, 5)
            # paplay halfway to the next entry, when Bellnote's alarm is over.
            at = due_epoch + spacing / 2
            sleep_until(at)
            paplay_lag.append((time.time() - at) * 1000.0)
            subprocess.Popen(["paplay", wav], env=session.env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            paplay_dues.append(at)
        time.sleep(1.0)
    finally:
        stop(proc)
    samples, start = recorder.stop()

    def latencies(due_epochs):
        out = []
        for due in due_epochs:
            heard = StampedRecorder.first_sound(samples, start, due - 0.2)
            check(heard is not None, f"nothing heard within 1.5 s of {due:.3f}")
            out.append((heard - due) * 1000.0)
        return out

    return latencies([d.timestamp() for d in dues]), latencies(paplay_dues), paplay_lag


def large_schedule(path, entries):
    """A schedule of `entries` entries due over the next two years, so none
    is due while measured: a few thousand distinct lines, encoded once."""
    key = machine_key()
    base = now_second().replace(hour=0, minute=0, second=0) + dt.timedelta(days=30)
    messages = ["Call the office", "Dentist at 10:30, bring the insurance card",
                "Pay the electricity bill",
                "Team meeting, room 4.12 - agenda: budget, hiring, Q3 plan",
                "Water the plants", "Backup", "Birthday of Anna - order flowers the day before!"]
    distinct = []
    for i in range(4096):
        due = base + dt.timedelta(days=(i * 7919) % 730, minutes=(i * 104729) % 1440)
        e = Entry(due, i % 6, messages[i % len(messages)])
        distinct.append(encode_line(e.plain(), key) + b"\r\n")
    with open(path, "wb") as f:
        for i in range(0, entries, len(distinct)):
            f.write(b"".join(distinct[: min(len(distinct), entries - i)]))


def large_startup(session, events, root, floor_exe, entries, starts, settle):
    """Start-up and RSS with a schedule of `entries` entries, beside the floor
    that reads and splits the same file before its icon."""
    large_schedule(session.schedule_file, entries)
    size = os.path.getsize(session.schedule_file)
    times = {"bellnote": [], "load_floor": []}
    for _ in range(starts):
        for name, exe, args in (("bellnote", session.exe, ()),
                                ("load_floor", floor_exe, (session.schedule_file,))):
            proc, secs = start_measured(session, events, exe, root, args, timeout=120)
            times[name].append(secs * 1000.0)
            stop(proc)
            time.sleep(0.2)
    memory = {}
    for name, exe, args in (("load_floor", floor_exe, (session.schedule_file,)),
                            ("bellnote", session.exe, ())):
        proc, _ = start_measured(session, events, exe, root, args, timeout=120)
        time.sleep(settle)
        memory[name] = smaps_rollup(proc.pid)
        stop(proc)
    os.remove(session.schedule_file)
    med = {n: statistics.median(v) for n, v in times.items()}
    return {
        "entries": entries,
        "file_bytes": size,
        "startup_ms": {n: {"median": round(med[n], 1), "samples": [round(x, 1) for x in v]}
                       for n, v in times.items()},
        "startup_ratio_to_load_floor": round(med["bellnote"] / med["load_floor"], 2),
        "rss_kb": {n: m["Rss"] for n, m in memory.items()},
        "rss_bytes_per_entry_beyond_load_floor":
            round((memory["bellnote"]["Rss"] - memory["load_floor"]["Rss"]) * 1024 / entries, 1),
    }


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("--exe", required=True, help="the Bellnote executable (MTP.wav beside it)")
    ap.add_argument("--floor", required=True, help="the floor program")
    ap.add_argument("--starts", type=int, default=7, help="start-up samples of each program")
    ap.add_argument("--settle", type=float, default=15.0, help="idle seconds before memory")
    ap.add_argument("--idle", type=float, default=60.0, help="idle seconds of CPU measurement")
    ap.add_argument("--alerts", type=int, default=6, help="alerts for the latency")
    ap.add_argument("--alert-spacing", type=float, default=3.0, help="seconds between alerts")
    ap.add_argument("--audible", type=int, default=6,
                    help="alarms (and as many paplay starts) for the audible latency")
    ap.add_argument("--audible-spacing", type=float, default=4.0)
    ap.add_argument("--large", type=int, default=1000000,
                    help="entries of the large schedule for its start-up (0: none)")
    ap.add_argument("--large-starts", type=int, default=5)
    ap.add_argument("--soak", type=float, default=0.0,
                    help="seconds of idle ticking to watch memory over (3600 for an hour)")
    ap.add_argument("--soak-interval", type=float, default=60.0)
    ap.add_argument("--json", help="also write the figures to this file")
    args = ap.parse_args()

    session = Session("footprint", os.path.abspath(args.exe), None)
    results = {}
    try:
        session.start()
        floor_exe = os.path.join(session.app_dir, "floor")
        import shutil
        shutil.copy2(args.floor, floor_exe)
        # Configured, so Bellnote starts straight into the tray.
        session.write_registry({"STARTUP": "0", "SOUND": "0", "BAT_ALRM": "0",
                                "BAT_ALRM_VAL": "10"})
        root = root_window(session)
        events = RootEvents(session.env)
        time.sleep(0.3)  # xev has selected its events

        # Start-up: alternate the two so drifts of the machine hit both alike.
        startups = {"bellnote": [], "floor": []}
        for _ in range(args.starts):
            for name, exe in (("bellnote", session.exe), ("floor", floor_exe)):
                proc, secs = start_measured(session, events, exe, root)
                startups[name].append(secs * 1000.0)
                stop(proc)
                time.sleep(0.2)

        # Idle memory and CPU: each program alone beside the display and the
        # tray host, so shared libraries count the same for both.
        memory, cpu, by_mapping, elapsed = {}, {}, {}, 0.0
        for name, exe in (("floor", floor_exe), ("bellnote", session.exe)):
            proc, _ = start_measured(session, events, exe, root)
            time.sleep(args.settle)
            memory[name] = smaps_rollup(proc.pid)
            by_mapping[name] = pss_by_mapping(proc.pid)
            run0, ticks0 = cpu_seconds(proc.pid), cpu_ticks_seconds(proc.pid)
            t0 = time.monotonic()
            time.sleep(args.idle)
            elapsed = time.monotonic() - t0
            cpu[name] = {
                "schedstat_percent": 100.0 * (cpu_seconds(proc.pid) - run0) / elapsed,
                "stat_percent": 100.0 * (cpu_ticks_seconds(proc.pid) - ticks0) / elapsed}
            stop(proc)

        # And both at the same moment: PSS shares each library among the
        # processes that map it, so this sees the same neighbours for both.
        procs = {}
        for name, exe in (("floor", floor_exe), ("bellnote", session.exe)):
            procs[name], _ = start_measured(session, events, exe, root)
        time.sleep(args.settle)
        together = {n: smaps_rollup(p.pid) for n, p in procs.items()}
        stop(procs.pop("floor"))
        if args.soak <= 0:
            stop(procs.pop("bellnote"))  # otherwise it ticks on for the soak

        soak = []
        t0 = time.monotonic()
        if args.soak > 0:
            end = time.monotonic() + args.soak
            while True:
                m = smaps_rollup(procs["bellnote"].pid)
                soak.append({"t": round(time.monotonic() - t0, 1), "rss_kb": m["Rss"],
                             "pss_kb": m["Pss"]})
                print(f"soak t={soak[-1]['t']:.0f}s RSS {m['Rss']} kB PSS {m['Pss']} kB",
                      flush=True)
                if time.monotonic() >= end:
                    break
                time.sleep(min(args.soak_interval, max(0.0, end - time.monotonic())))
        for p in procs.values():
            stop(p)

        latencies = alert_latency(session, events, root, session.exe, args.alerts,
                                  args.alert_spacing)
        audible = None
        if args.audible > 0:
            audible = audible_latency(session, events, root, session.exe, args.audible,
                                      args.audible_spacing)
            session.write_registry({"STARTUP": "0", "SOUND": "0", "BAT_ALRM": "0",
                                    "BAT_ALRM_VAL": "10"})
        large = None
        if args.large > 0:
            large = large_startup(session, events, root, floor_exe, args.large,
                                  args.large_starts, args.settle)
        events.close()

        med = {n: statistics.median(v) for n, v in startups.items()}
        results = {
            "startup_ms": {n: {"median": round(med[n], 1), "samples": [round(x, 1) for x in v]}
                           for n, v in startups.items()},
            "startup_ratio": round(med["bellnote"] / med["floor"], 2),
            "memory_kb": {n: {"rss": m["Rss"], "pss": m["Pss"], "uss": uss(m),
                              "pss_largest_mappings": by_mapping[n]}
                          for n, m in memory.items()},
            "memory_kb_together": {n: {"rss": m["Rss"], "pss": m["Pss"], "uss": uss(m)}
                                   for n, m in together.items()},
            "pss_ratio": round(memory["bellnote"]["Pss"] / memory["floor"]["Pss"], 2),
            "pss_ratio_together": round(together["bellnote"]["Pss"] / together["floor"]["Pss"], 2),
            "rss_ratio": round(memory["bellnote"]["Rss"] / memory["floor"]["Rss"], 2),
            "uss_ratio": round(uss(memory["bellnote"]) / uss(memory["floor"]), 2),
            "idle_cpu_percent": {n: {k: round(v, 4) for k, v in c.items()}
                                 for n, c in cpu.items()},
            "idle_seconds": round(elapsed, 1),
            "alert_latency_ms": {"samples": [round(x, 1) for x in latencies],
                                 "median": round(statistics.median(latencies), 1),
                                 "max": round(max(latencies), 1)},
        }
        if audible:
            bell, play, lag = audible
            results["audible_ms"] = {
                "bellnote": {"median": round(statistics.median(bell), 1),
                             "samples": [round(x, 1) for x in bell]},
                "paplay": {"median": round(statistics.median(play), 1),
                           "samples": [round(x, 1) for x in play]},
                "paplay_started_late_ms_max": round(max(lag), 2),
            }
            results["audible_ratio"] = round(statistics.median(bell) / statistics.median(play), 2)
        if large:
            results["large"] = large
        if soak:
            hours = max((soak[-1]["t"] - soak[0]["t"]) / 3600.0, 1e-9)
            results["soak"] = {
                "seconds": round(soak[-1]["t"] - soak[0]["t"], 1),
                "samples": len(soak),
                "rss_kb_first_last": [soak[0]["rss_kb"], soak[-1]["rss_kb"]],
                "pss_kb_first_last": [soak[0]["pss_kb"], soak[-1]["pss_kb"]],
                "rss_growth_kb_per_hour": round((soak[-1]["rss_kb"] - soak[0]["rss_kb"]) / hours, 1),
                "rss_slope_kb_per_hour": round(slope([x["t"] for x in soak],
                                                     [x["rss_kb"] for x in soak]) * 3600, 1),
                "pss_slope_kb_per_hour": round(slope([x["t"] for x in soak],
                                                     [x["pss_kb"] for x in soak]) * 3600, 1),
                "series": soak,
            }
        goals = {
            "startup within 1.5x floor": results["startup_ratio"] <= GOAL_STARTUP_RATIO,
            "PSS within 1.5x floor": results["pss_ratio"] <= GOAL_PSS_RATIO,
            "idle CPU below 0.1 %":
                cpu["bellnote"]["schedstat_percent"] < GOAL_IDLE_CPU_PERCENT,
            "alert latency below 50 ms": max(latencies) < GOAL_LATENCY_MS,
        }
        if audible:
            goals["first audible sample within 1.2x paplay"] = \
                results["audible_ratio"] <= GOAL_AUDIBLE_RATIO
        if large:
            goals[f"start-up with {args.large} entries within 3x the load floor"] = \
                large["startup_ratio_to_load_floor"] <= GOAL_LARGE_STARTUP_RATIO
        if soak:
            # Growth is what keeps going: the fitted slope over the whole soak,
            # beyond a page or two of allocator noise.
            goals["no memory growth over the soak"] = \
                results["soak"]["rss_slope_kb_per_hour"] * (args.soak / 3600.0) <= 64
        results["goals"] = goals
    finally:
        session.close(keep_logs=False)

    print(json.dumps(results, indent=2))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=2)
    return 0 if all(results.get("goals", {"ran": False}).values()) else 1


if __name__ == "__main__":
    sys.exit(main())
