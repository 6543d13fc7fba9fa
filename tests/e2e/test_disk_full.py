"""A full disk under the application folder. The folder sits on a small tmpfs
that is then filled to the last block. Saving an entry in the editor,
deleting one from the status list, and Ok and Delay on an alert each fail
with "Error 28: No space left on device" in a box; the program goes on
running with its icon in the tray, the actions after a failed one still
work, and the schedule file keeps its old bytes.

Mounting needs root. Without it (or when the mount is refused) the test says
that it did not run and ends as skipped; under CI a skip is a failure. The
test runs in a mount namespace of its own, so the mount goes with the test's
processes even when they are killed; it is also unmounted at tear-down."""

import datetime as dt
import os
import shutil
import subprocess
import sys
import time

from bellnote_e2e import runner
from bellnote_e2e.checks import Skipped, check, wait_for
from bellnote_e2e.schedule import Entry, alert_text, now_second, read_schedule, write_schedule
from bellnote_e2e.settings import configured
from bellnote_e2e.ui import UPDATED_TEXT, Ui, expected_rows, rows

ERROR_TEXT = "Error 28: No space left on device"
MiB = 1 << 20
AHEAD = 30  # seconds from the start to the alert: the editor and the list come first
IN_NAMESPACE = "BELLNOTE_E2E_OWN_MOUNTS"

DUE_LATER = Entry(dt.datetime(2031, 3, 7, 14, 5, 0), 0, "Dentist, bring the card", 0)
TO_DELETE = Entry(dt.datetime(2030, 1, 2, 9, 0, 0), 2, "Team meeting", 0)
NEW_MESSAGE = "Never written"


def own_mount_namespace():
    """Runs this test again in a private mount namespace when it can."""
    if os.geteuid() != 0 or os.environ.get(IN_NAMESPACE):
        return
    unshare = shutil.which("unshare")
    if unshare is None or subprocess.run([unshare, "--mount", "--propagation", "private",
                                          "true"], capture_output=True).returncode != 0:
        return  # the mount below will tell whether this machine allows it
    os.environ[IN_NAMESPACE] = "1"
    os.execv(unshare, [unshare, "--mount", "--propagation", "private", "--",
                       sys.executable, *sys.argv])


def mount_small_disk(s):
    """A tmpfs just big enough for the program, its sound and a schedule, on
    the application folder."""
    if os.geteuid() != 0:
        raise Skipped("mounting a tmpfs needs root (run the tests as root)")
    wav = os.path.join(os.path.dirname(s.exe_source), "MTP.wav")
    size = os.path.getsize(s.exe_source) + os.path.getsize(wav) + MiB
    size_mib = (size + MiB - 1) // MiB
    p = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size_mib}m,mode=0700",
                        "bellnote-e2e", s.app_dir], capture_output=True, text=True)
    if p.returncode != 0:
        raise Skipped(f"mount -t tmpfs was refused: {p.stderr.strip()}")

    def unmount():
        if subprocess.run(["umount", s.app_dir]).returncode != 0:
            subprocess.run(["umount", "--lazy", s.app_dir], check=True)
    s.cleanups.append(unmount)
    print(f"application folder on a tmpfs of {size_mib} MiB")


def fill_disk(s):
    filler = os.path.join(s.app_dir, "filler")
    p = subprocess.run(["dd", "if=/dev/zero", f"of={filler}", "bs=64K"],
                       capture_output=True, text=True)
    check(p.returncode != 0 and "No space left on device" in p.stderr,
          f"dd did not fill the disk: {p.stderr.strip()}")
    st = os.statvfs(s.app_dir)
    check(st.f_bavail == 0, f"{st.f_bavail} blocks are still free after filling the disk")
    print(f"disk filled: {os.path.getsize(filler) // MiB} MiB of filler")


class Watch:
    """What must hold after every failed action."""

    def __init__(self, s, app, before, entries):
        self.s, self.app, self.before, self.entries = s, app, before, entries
        self.ui = Ui(s, app)

    def schedule_bytes(self):
        with open(self.s.schedule_file, "rb") as f:
            return f.read()

    def expect_error(self, action):
        """The box that the failed action shows, answered with OK."""
        ui = self.ui
        box = ui.wait_window(pred=lambda w: w.role in ("alert", "dialog"), timeout=10,
                             what=f"a box after {action}")
        text = ui.box_text(box)
        if text != ERROR_TEXT:
            size = len(self.schedule_bytes()) if os.path.exists(self.s.schedule_file) else None
            check(False, f"{action} on a full disk showed {text!r}, not {ERROR_TEXT!r}; the "
                         f"schedule file now holds {size} bytes (it held {len(self.before)})")
        check(box.name == "Bellnote", f"the error box of {action} is titled {box.name!r}")
        ui.press(box, "OK")
        ui.v.wait_no_window(self.app.pid, pred=lambda w: w.acc == box.acc, timeout=5,
                            what=f"the error box of {action} to close")
        self.still_fine(action)

    def still_fine(self, action):
        time.sleep(0.3)  # an ending program would be gone by now
        check(self.app.running(), f"Bellnote ended after {action} failed")
        check(self.app.find_tray_icon() is not None, f"the tray icon went after {action}")
        check(os.path.exists(self.s.schedule_file), f"{action} removed the schedule file")
        now = self.schedule_bytes()
        check(now == self.before, f"{action} changed the schedule file: {len(self.before)} "
                                  f"bytes before, {len(now)} now")
        check(read_schedule(self.s.schedule_file) == self.entries,
              f"after {action} the schedule file no longer decodes to its entries")


def scenario(s):
    configured(s)
    due = now_second() + dt.timedelta(seconds=AHEAD)
    daily = Entry(due, 1, "Take the tablets", 0)
    entries = [DUE_LATER, TO_DELETE, daily]
    write_schedule(s.schedule_file, entries)
    with open(s.schedule_file, "rb") as f:
        before = f.read()
    fill_disk(s)

    app = s.start_app()
    w = Watch(s, app, before, entries)
    ui = w.ui

    # Saving a new entry.
    ui.choose("&Add New Bellnote")
    form = ui.fill_entry(NEW_MESSAGE, dt.datetime.combine(dt.date.today(), dt.time(7, 15, 20)))
    ui.press(form, "&Save Bellnote")
    w.expect_error("Save")
    ui.press(form, "&Return to Bellnote")
    ui.v.wait_no_window(app.pid, name="New Bellnote", timeout=5)

    # Deleting from the status list.
    ui.choose("&Display Status")
    win = ui.wait_window(name="Bellnote", pred=lambda x: x.find(role="table") is not None,
                         what="the status list")
    grid = win.find(role="table")
    check(rows(grid) == expected_rows(entries), f"the status list shows {rows(grid)}")
    s.x.click(*grid.table_cell(1, 2).centre())
    wait_for(lambda: grid.table_cell(1, 2).has("SELECTED"), 5, "row 2 selected")
    s.x.click(*grid.table_cell(1, 2).centre(), button=3)
    menu = ui.wait_window(pred=lambda x: x.find(role="menu item", name="Delete Bellnote")
                          is not None, what="the grid's pop-up menu")
    s.x.click(*menu.find(role="menu item", name="Delete Bellnote").centre())
    confirm = ui.message_box(contains="Delete Bellnote with message")
    check(ui.box_text(confirm).endswith(TO_DELETE.text), "the confirmation names another entry")
    ui.press(confirm, "OK")
    w.expect_error("Delete")
    wait_for(lambda: rows(grid) == expected_rows(entries), 5,
             f"the status list to show every entry again (shows {rows(grid)})")
    ui.press(win, "&Return to Bellnote")
    ui.v.wait_no_window(app.pid, pred=lambda x: x.acc == win.acc, timeout=5,
                        what="the status list to close")

    # Ok and Delay on the alert; the entry stays as it was, so it comes back.
    check(dt.datetime.now() < due - dt.timedelta(seconds=1),
          f"the editor and the status list took too long: it is {dt.datetime.now():%H:%M:%S}, "
          f"the alert is due at {due:%H:%M:%S}")
    print(f"editor and status list done with {(due - dt.datetime.now()).total_seconds():.1f} s "
          "to spare before the alert")
    alert = ui.wait_alert(timeout=AHEAD + 10)
    check(ui.alert_text(alert) == alert_text(due, daily.text),
          f"the alert reads {ui.alert_text(alert)!r}")
    ui.press(alert, "&Ok")
    w.expect_error("Ok")

    alert = ui.wait_alert(timeout=5)
    check(ui.alert_text(alert) == alert_text(due, daily.text),
          f"after the failed Ok the alert reads {ui.alert_text(alert)!r}")
    ui.press(alert, "&Delay by")
    w.expect_error("Delay")

    alert = ui.wait_alert(timeout=5)
    check(ui.alert_text(alert) == alert_text(due, daily.text),
          f"after the failed Delay the alert reads {ui.alert_text(alert)!r}")
    check(ui.window(pred=lambda x: UPDATED_TEXT in ui.texts(x)) is None,
          f"{UPDATED_TEXT!r} is on screen")
    w.still_fine("the last action")


if __name__ == "__main__":
    own_mount_namespace()
    runner.main(scenario, "disk_full", prepare=mount_small_disk)
