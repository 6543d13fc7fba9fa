"""An installed copy, run by an ordinary user. The build is installed with
`cmake --install --prefix /usr` into a temporary root owned by root (the
program's folder is not the user's to write), and a user of its own, made by
this test, runs that copy on a session of its own. The first start makes
$XDG_DATA_HOME/Bellnote private to the user with the default chime in it; an
entry saved through the editor lands in Bellnote.rsf there, comes due with
its alert and its sound, and a sound chosen in the settings lands there too;
`Bellnote --quit` ends it.

Making a user needs root. Without it the test says loudly that it did not run
and ends as skipped; under CI a skip is a failure."""

import argparse
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import time
import uuid

from bellnote_e2e import runner
from bellnote_e2e.app import quit_command
from bellnote_e2e.checks import Failure, MUST_RUN, check, run, wait_for
from bellnote_e2e.schedule import Entry, alert_text, read_schedule
from bellnote_e2e.ui import Ui

MESSAGE = "Take the bread out"
AHEAD = 20  # seconds from opening the form to the due second, on a loaded machine too
AS_USER = "BELLNOTE_E2E_INSTALLED_USER"  # set in the run of this test as that user
HERE = os.path.dirname(os.path.abspath(__file__))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def scenario(s):
    check(os.geteuid() != 0, "the installed copy runs as root")
    exe_dir = os.path.dirname(s.exe)
    check(not os.access(exe_dir, os.W_OK), f"{exe_dir} is writable by this user")
    chime = os.path.normpath(os.path.join(exe_dir, "..", "share", "bellnote", "MTP.wav"))
    check(os.path.isfile(chime), f"no default chime installed at {chime}")

    app = s.start_app(wait_tray=False)
    ui = Ui(s, app)
    ui.first_run(sound=True)
    app.wait_tray_icon()

    data = s.files_dir
    mode = stat.S_IMODE(os.stat(data).st_mode)
    check(mode == 0o700, f"{data} has mode {mode:o}, not 700")
    check(read(os.path.join(data, "MTP.wav")) == read(chime),
          "the default chime was not copied into the data folder")
    print(f"data folder {data} (mode {mode:o}) with the chime")

    # An entry through the editor, into the data folder's schedule.
    due = ui.save_entry_due_in(MESSAGE, AHEAD, recurrence=0)
    entries = read_schedule(s.schedule_file)
    check(entries == [Entry(due, 0, MESSAGE, 0)], f"{s.schedule_file} holds {entries}")
    check(not os.path.exists(os.path.join(exe_dir, "Bellnote.rsf")),
          "a schedule appeared beside the program")

    # Its alert, with the chime heard.
    recorder = s.record()
    win = wait_for(ui.alert_window, AHEAD + 5, "the alert window", interval=0.05)
    check(ui.alert_text(win) == alert_text(due, MESSAGE), f"the alert reads {ui.alert_text(win)!r}")
    onsets = recorder.strikes(since=time.time(), each_second=False)
    print(f"alert shown; alarm strikes at {onsets} s of the recording")
    ui.press(win, "&Ok")  # a one-time entry goes without a box
    wait_for(lambda: ui.alert_window() is None, 5, "the alert window to go")
    entries = read_schedule(s.schedule_file)
    check(entries == [], f"after Ok on a one-time entry the schedule holds {entries}")

    # A sound of one's own, chosen in the settings' file dialog.
    tone = os.path.join(s.root, "own tone.wav")
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", tone,
                    "synth", "0.4", "sine", "660"], check=True, capture_output=True)
    check(read(tone) != read(chime), "the tone is the chime")
    ui.choose("&Settings")
    dlg = ui.settings_dialog()
    # Every window carries an icon (this one its own).
    x_dlg = wait_for(lambda: s.x.mapped_top_level("Bellnote - Settings", app.pid), 5,
                     "the settings' X window")
    icon = run(["xprop", "-id", hex(x_dlg), "_NET_WM_ICON"], s.env)
    check("Icon (" in icon, f"the settings dialog has no window icon: {icon[:200]!r}")
    ui.press(dlg, "&Select Sound")
    chooser = ui.wait_window(role="dialog", pred=lambda w: w.name != "Bellnote - Settings",
                             what="the file dialog")
    print(f"file dialog {chooser.name!r}")
    time.sleep(0.3)  # the name field takes the focus as the dialog maps
    s.x.type(tone)
    s.x.key("Return")
    wait_for(lambda: read(os.path.join(data, "MTP.wav")) == read(tone), 10,
             "the chosen sound in the data folder")
    check(not os.path.exists(os.path.join(exe_dir, "MTP.wav")), "a sound appeared beside the program")
    ui.press(ui.settings_dialog(), "&Close this window")
    wait_for(lambda: ui.window(name="Bellnote - Settings") is None, 5, "the settings to close")
    print("the chosen sound is in the data folder")

    # The user ends it from a terminal.
    p = quit_command(s)
    check(p.returncode == 0, f"Bellnote --quit ended with {p.returncode}: {p.stderr!r}")
    check(app.wait_ended(timeout=5) == 0, f"Bellnote ended with {app.proc.returncode}")


def open_to_all(path):
    """Whether every user can reach path: each folder on the way lets others in."""
    path = os.path.abspath(path)
    while True:
        if not os.stat(path).st_mode & stat.S_IXOTH:
            return False
        parent = os.path.dirname(path)
        if parent == path:
            return True
        path = parent


def readable_copy(dest):
    """A copy of the end-to-end scripts and their package that the test's user
    can read: the checkout may lie in a folder only its owner can enter (a
    home folder is mode 700)."""
    shutil.copytree(HERE, dest, ignore=shutil.ignore_patterns("__pycache__", "*.pyc"))
    for folder, dirs, files in os.walk(dest):
        os.chmod(folder, 0o755)
        for name in files:
            os.chmod(os.path.join(folder, name), 0o644)
    return os.path.join(dest, os.path.basename(__file__))


def as_root():
    """Installs the build, makes the user, runs this test again as that user."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--artifacts", default=os.getcwd())
    args = parser.parse_args()
    if os.geteuid() != 0:
        return runner.not_run("installed",
                              "making a user of its own needs root (run the tests as root)")
    build = os.path.dirname(os.path.dirname(os.path.abspath(args.exe)))
    check(os.path.isfile(os.path.join(build, "CMakeCache.txt")), f"{build} is not the build folder")

    temp = tempfile.gettempdir()
    base = tempfile.mkdtemp(prefix="bellnote-e2e-installed-",
                            dir=temp if open_to_all(temp) else "/tmp")
    os.chmod(base, 0o755)
    user = "bellnote-e2e-" + uuid.uuid4().hex[:8]
    made_user = False
    try:
        root = os.path.join(base, "root")
        p = subprocess.run(["cmake", "--install", build, "--prefix", "/usr"],
                           env=dict(os.environ, DESTDIR=root), capture_output=True, text=True)
        check(p.returncode == 0, f"cmake --install failed: {p.stdout}{p.stderr}")
        exe = os.path.join(root, "usr", "bin", "Bellnote")
        check(os.access(exe, os.X_OK), f"nothing installed at {exe}")

        p = subprocess.run(["useradd", "--system", "--no-create-home", "--home-dir",
                            "/nonexistent", "--shell", "/usr/sbin/nologin", user],
                           capture_output=True, text=True)
        if p.returncode != 0:
            return runner.not_run("installed", f"useradd refused: {p.stderr.strip()}")
        made_user = True
        work = os.path.join(base, "work")
        os.mkdir(work, 0o700)
        shutil.chown(work, user, user)
        user_artifacts = os.path.join(work, "artifacts")
        script = readable_copy(os.path.join(base, "e2e"))

        env = {k: v for k, v in os.environ.items() if k in ("PATH", "TZ", MUST_RUN)}
        env.update({AS_USER: user, "TMPDIR": work, "PYTHONDONTWRITEBYTECODE": "1"})
        print(f"running {exe} as the user {user}")
        p = subprocess.run(["runuser", "-u", user, "--", sys.executable, script,
                            "--exe", exe, "--artifacts", user_artifacts,
                            "--data-dir", os.path.join(root, "usr", "share")], env=env, cwd=work)
        if os.path.isdir(user_artifacts) and os.listdir(user_artifacts):
            shutil.copytree(user_artifacts, args.artifacts, dirs_exist_ok=True)
            print(f"the user's screenshot and logs are copied to {args.artifacts}",
                  file=sys.stderr)
        return p.returncode
    finally:
        if made_user:
            subprocess.run(["userdel", user], capture_output=True)
        shutil.rmtree(base, ignore_errors=True)


def as_user():
    at = sys.argv.index("--data-dir")
    data_dir = sys.argv[at + 1]
    del sys.argv[at:at + 2]  # the runner reads the rest

    def prepare(s):
        s.data_dirs.append(data_dir)  # the installed icon theme and launcher
    runner.main(scenario, "installed", prepare=prepare, installed=True)


if __name__ == "__main__":
    if os.environ.get(AS_USER):
        as_user()
    else:
        try:
            sys.exit(as_root())
        except Failure as e:
            print(f"FAIL installed: {e}", file=sys.stderr)
            sys.exit(1)
