#!/usr/bin/python3
"""Memory over many alerts, with and without the accessibility bridge.

Runs bench_alert_memory (each alert comes up through the due check, is
acknowledged with Ok and goes) on a private Xvfb display with a D-Bus session,
the AT-SPI bus and a client listening for AT-SPI events, as a desktop with a
screen reader has them: once with the bridge on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1),
once without it, and once on the offscreen platform; each of them also with
weekly entries, whose Ok writes the entry back and answers a real
"Bellnote updated" box. Prints resident memory
and heap in use along the way, and the growth per alert after a warm-up.

  bench/alert_memory.py --bench build/bin/bench_alert_memory \
      --exe build/bin/Bellnote [--alerts 5000] [--step 500]

There is no goal to pass: the figures are for reading (a growth of a few
bytes per alert is the allocator's noise).
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from bellnote_e2e.checks import Failure  # noqa: E402
from bellnote_e2e.session import Session  # noqa: E402


def run(bench, env, alerts, step, boxes, pump=None):
    """Runs the bench; returns its samples [{alerts, rss_kb, heap_kb}]."""
    args = [bench, str(alerts), str(step)] + (["--boxes"] if boxes else [])
    proc = subprocess.Popen(args, env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)
    lines = []
    reader = threading.Thread(target=lambda: lines.extend(proc.stdout), daemon=True)
    reader.start()
    while proc.poll() is None:
        if pump:
            pump()
        time.sleep(0.05)
    reader.join(timeout=5)
    samples = [json.loads(line) for line in lines if line.startswith("{")]
    if proc.returncode != 0 or not samples:
        raise Failure(f"{bench} failed ({proc.returncode}): {''.join(lines)[-500:]}")
    return samples


def growth(samples, warm_up):
    """Bytes per alert from the first sample at or after warm_up to the last."""
    start = next(s for s in samples if s["alerts"] >= warm_up)
    end = samples[-1]
    n = end["alerts"] - start["alerts"]
    return {key: round((end[key] - start[key]) * 1024 / n, 1) for key in ("rss_kb", "heap_kb")}


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("--bench", required=True, help="bench_alert_memory")
    ap.add_argument("--exe", required=True, help="the Bellnote executable, for the session")
    ap.add_argument("--alerts", type=int, default=5000)
    ap.add_argument("--step", type=int, default=500)
    ap.add_argument("--warm-up", type=int, default=500,
                    help="alerts left out of the growth (caches filling)")
    args = ap.parse_args()

    session = Session("alert-memory", os.path.abspath(args.exe),
                      tempfile.gettempdir()).start()
    results = {}
    try:
        atspi = session.atspi  # a client listening for AT-SPI events
        bridge_env = session.app_env()
        bare_env = dict(bridge_env)
        for key in ("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_ACCESSIBILITY"):
            bare_env.pop(key)
        offscreen_env = dict(bare_env, QT_QPA_PLATFORM="offscreen")
        runs = [(f"{where}{', each Ok with its box' if boxes else ''}", env, boxes)
                for boxes in (False, True)
                for where, env in (("xcb, accessibility bridge on", bridge_env),
                                   ("xcb, bridge off", bare_env),
                                   ("offscreen", offscreen_env))]
        for name, env, boxes in runs:
            samples = run(args.bench, env, args.alerts, args.step, boxes, pump=atspi.pump)
            results[name] = {"samples": samples,
                             "bytes_per_alert": growth(samples, args.warm_up)}
            print(f"{name}: {results[name]['bytes_per_alert']} bytes per alert "
                  f"after {args.warm_up}; rss {samples[0]['rss_kb']} -> "
                  f"{samples[-1]['rss_kb']} kB", flush=True)
    finally:
        session.close()
    print(json.dumps(results, indent=1))


if __name__ == "__main__":
    main()
