"""Failing, skipping and waiting, as every part of the tests does them."""

import shutil
import subprocess
import time


class Failure(AssertionError):
    pass


class Skipped(Exception):
    """The test cannot run here (it needs root, say). It ends with SKIP_CODE,
    which ctest reports as skipped, never as passed."""


SKIP_CODE = 77
# Set by CI, where every test must really run: a skip is a failure there.
MUST_RUN = "BELLNOTE_TESTS_MUST_RUN"


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(predicate, timeout, what, interval=0.05):
    """Polls predicate until it returns something true; fails after timeout s."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = predicate()
            if value:
                return value
        except Failure:
            raise
        except Exception as e:  # the program may be between states; poll on
            last_error = e
        if time.monotonic() >= deadline:
            extra = f" (last error: {last_error!r})" if last_error else ""
            raise Failure(f"timed out after {timeout:g} s waiting for {what}{extra}")
        time.sleep(interval)


def run(args, env, timeout=10, check_rc=True):
    p = subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       timeout=timeout, text=True)
    if check_rc and p.returncode != 0:
        raise Failure(f"{' '.join(args)} failed ({p.returncode}): {p.stderr.strip()}")
    return p.stdout


def missing_tools(tools):
    """The commands of {command: Debian package} that are not on PATH, each
    named with its package."""
    return [f"{tool} (Debian package {pkg})" for tool, pkg in tools.items()
            if shutil.which(tool) is None]
