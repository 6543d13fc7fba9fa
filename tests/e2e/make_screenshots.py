#!/usr/bin/python3
"""Pictures for the README, made with the end-to-end tooling: the tray menu and
an alert, on the virtual desktop.

  tests/e2e/make_screenshots.py --exe build/bin/Bellnote --out docs
"""

import argparse
import datetime as dt
import os

from bellnote_e2e.checks import wait_for
from bellnote_e2e.schedule import Entry, now_second, write_schedule
from bellnote_e2e.session import Session
from bellnote_e2e.settings import configured
from bellnote_e2e.ui import Ui
from bellnote_e2e.x11 import SCREEN


def padded(extents, pad, screen=SCREEN):
    x, y, w, h = extents
    x0, y0 = max(0, x - pad), max(0, y - pad)
    x1, y1 = min(screen[0], x + w + pad), min(screen[1], y + h + pad)
    return x0, y0, x1 - x0, y1 - y0


def union(a, b):
    x0, y0 = min(a[0], b[0]), min(a[1], b[1])
    x1, y1 = max(a[0] + a[2], b[0] + b[2]), max(a[1] + a[3], b[1] + b[3])
    return x0, y0, x1 - x0, y1 - y0


def shots(s, out):
    configured(s)
    write_schedule(s.schedule_file, [
        Entry(now_second() + dt.timedelta(seconds=8), 1, "Stand-up meeting in room 4", 0)])
    app = s.start_app()
    ui = Ui(s, app)

    menu = ui.open_tray_menu()
    icon = s.x.geometry(app.tray_icon)[:4]
    s.screenshot(os.path.join(out, "tray-menu.png"), padded(union(menu.extents(), icon), 12))
    s.x.key("Escape")
    wait_for(lambda: ui.window(pred=lambda w: w.acc == menu.acc) is None, 5, "the menu to close")
    s.x.move(10, 700)

    win = ui.wait_alert(timeout=15)
    s.screenshot(os.path.join(out, "alert.png"), padded(win.extents(), 12))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    s = Session("screenshots", os.path.abspath(args.exe), None)
    try:
        s.start()
        shots(s, os.path.abspath(args.out))
    finally:
        s.close()
    print(f"wrote {args.out}/tray-menu.png and {args.out}/alert.png")


if __name__ == "__main__":
    main()
