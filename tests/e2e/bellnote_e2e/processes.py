"""The processes a session starts. Each carries a marker in its environment,
so the end also finds the helpers that daemons start on their own (the
accessibility registry, for instance) and ends them."""

import os
import signal
import subprocess
import time
import uuid

MARKER = "BELLNOTE_E2E_SESSION"


class Processes:
    def __init__(self, logs):
        self.logs = logs
        self.marker = uuid.uuid4().hex
        self.children = []  # Popen objects, ended in reverse order

    def spawn(self, args, log, env, **kw):
        """Starts args in a process group of its own, its output appended to
        the log file `log` in the logs folder."""
        out = open(os.path.join(self.logs, log), "ab")
        p = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL,
                             stdout=kw.pop("stdout", out), stderr=out,
                             start_new_session=True, **kw)
        self.children.append(p)
        return p

    def end_all(self):
        for p in reversed(self.children):
            if p.poll() is None:
                p.terminate()
        for p in reversed(self.children):
            try:
                p.wait(timeout=3)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait(timeout=3)
        kill_marked(self.marker)


def processes_marked(marker):
    pids = []
    needle = f"{MARKER}={marker}".encode()
    for name in os.listdir("/proc"):
        if not name.isdigit() or int(name) == os.getpid():
            continue
        try:
            with open(f"/proc/{name}/environ", "rb") as f:
                if needle in f.read().split(b"\0"):
                    pids.append(int(name))
        except OSError:
            pass
    return pids


def kill_marked(marker):
    for _ in range(20):
        pids = [p for p in processes_marked(marker) if not is_zombie(p)]
        if not pids:
            return
        for pid in pids:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        time.sleep(0.05)


def is_zombie(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
    except OSError:
        return True
