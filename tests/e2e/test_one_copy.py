"""One running copy per application folder, whatever the environment of the
next start: with XDG_RUNTIME_DIR unset, pointing elsewhere, at a folder it
cannot write, or at a shared folder, a second copy hands over to the running
one (which shows its choices) and ends, and the running one stays alone in
the tray. A lock
file that another user holds in a shared runtime folder never stops a start.
The application folder gains no file of ours meanwhile, and `Bellnote --quit`
from such an environment still reaches the running copy."""

import fcntl
import hashlib
import os
import subprocess

from bellnote_e2e import runner
from bellnote_e2e.app import App
from bellnote_e2e.checks import check, wait_for
from bellnote_e2e.locks import folder_key, lock_file
from bellnote_e2e.second_start import check_handover, running_box
from bellnote_e2e.settings import configured
from bellnote_e2e.ui import Ui

NOBODY = 65534


def environments(s):
    """XDG_RUNTIME_DIR as a start from a terminal, cron, su or a broken
    session may have it: None for unset."""
    elsewhere = os.path.join(s.root, "elsewhere")
    os.makedirs(elsewhere, mode=0o700)
    unwritable = os.path.join(s.root, "unwritable")
    os.makedirs(unwritable, mode=0o500)
    return {"unset": None, "elsewhere": elsewhere, "not writable": unwritable,
            "shared": shared_folder(s)}


def shared_folder(s):
    path = os.path.join(s.root, "shared")
    os.makedirs(path)
    os.chmod(path, 0o1777)
    os.chmod(s.root, 0o755)  # others may reach it, as they may /tmp
    return path


def env_with(s, runtime):
    env = s.app_env()
    if runtime is None:
        env.pop("XDG_RUNTIME_DIR", None)
    else:
        env["XDG_RUNTIME_DIR"] = runtime
    return env


def foreign_lock(folder, names):
    """Another user's process holding flocks on files with the given names in
    `folder`, made by it; returns it (kill it when done)."""
    script = ("import fcntl, os, sys, time\n"
              "fds = [os.open(os.path.join(sys.argv[1], n), os.O_RDWR | os.O_CREAT, 0o644)"
              " for n in sys.argv[2:]]\n"
              "[fcntl.flock(fd, fcntl.LOCK_EX) for fd in fds]\n"
              "print('held', flush=True)\n"
              "time.sleep(600)\n")
    p = subprocess.Popen(["/usr/bin/python3", "-c", script, folder, *names],
                         stdout=subprocess.PIPE, text=True, user=NOBODY, group=NOBODY,
                         start_new_session=True)
    check(p.stdout.readline().strip() == "held", "the other user's lock was not taken")
    return p


def our_files(s):
    return sorted(os.listdir(s.files_dir))


def scenario(s):
    configured(s)
    before = our_files(s)
    runtimes = environments(s)

    # Another user holds, in a shared runtime folder, files named as this
    # folder's lock (by path and by folder) would be: a start there runs.
    can_switch_user = os.geteuid() == 0
    other = None
    if can_switch_user:
        by_path = hashlib.sha256(os.path.realpath(s.files_dir).encode()).hexdigest()[:32]
        other = foreign_lock(runtimes["shared"],
                             [folder_key(s.files_dir) + ".lock", f"Bellnote-{by_path}.lock"])
    try:
        proc = s.spawn([s.exe], "bellnote.log", env=env_with(s, runtimes["shared"]))
        app = App(s, proc=proc)
        ui = Ui(s, app)
        app.wait_tray_icon()
        check(running_box(ui) is None, "a start with a shared runtime folder was refused")
        check(os.path.exists(lock_file(s.files_dir)), "the running copy has no lock file")
    finally:
        if other is not None:
            other.kill()
            other.wait()

    for name, runtime in runtimes.items():
        print(f"second start with XDG_RUNTIME_DIR {name}")
        proc = s.spawn([s.exe], "bellnote.log", env=env_with(s, runtime))
        second = App(s, proc=proc)
        second_ui = Ui(s, second)
        check_handover(s, second, second_ui, ui)
        check(running_box(second_ui) is None,
              f"a start with XDG_RUNTIME_DIR {name} said it is already running")
        check(app.running() and app.find_tray_icon() is not None,
              f"the running copy left the tray after a start with XDG_RUNTIME_DIR {name}")

    check(our_files(s) == before, f"the application folder changed: {before} -> {our_files(s)}")

    # --quit from an environment without a runtime folder reaches it too.
    env = {k: v for k, v in env_with(s, None).items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    p = subprocess.run([s.exe, "--quit"], env=env, capture_output=True, text=True, timeout=30)
    check(p.returncode == 0, f"Bellnote --quit ended with {p.returncode}: {p.stderr!r}")
    check(app.wait_ended(timeout=5) == 0, f"Bellnote ended with {app.proc.returncode}")
    # Ending at once leaves the file; nobody holds it any more.
    fd = os.open(lock_file(s.files_dir), os.O_RDONLY)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        check(False, "the lock is still held after the end")
    finally:
        os.close(fd)


if __name__ == "__main__":
    runner.main(scenario, "one_copy")
