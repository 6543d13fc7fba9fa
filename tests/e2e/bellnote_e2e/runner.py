"""Runs one scenario as a test: ctest calls a test script, whose main() this is."""

import argparse
import os
import sys
import time
import traceback

from .checks import MUST_RUN, SKIP_CODE, Skipped
from .session import Session


def not_run(name, why):
    """Says loudly that the test did not run; its exit code (a failure where
    every test must run)."""
    if os.environ.get(MUST_RUN):
        print(f"FAIL {name}: it did not run, and {MUST_RUN} is set: {why}", file=sys.stderr)
        return 1
    banner = "*" * 72
    print(f"{banner}\nSKIPPED {name}: THIS TEST DID NOT RUN: {why}\n{banner}", file=sys.stderr)
    return SKIP_CODE


def arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True, help="the Bellnote executable")
    parser.add_argument("--artifacts", default=os.getcwd(),
                        help="where a failed run leaves its screenshot and logs")
    return parser.parse_args()


def main(scenario, name, desktop=None, prepare=None, installed=False):
    """Runs scenario(session) in a fresh session on `desktop` (a Desktop; the
    XEmbed one by default); keeps a screenshot and the logs of a failed run
    beside the test log. prepare(session), when given, runs before the
    session starts and copies the program into its folder; it or the
    scenario may raise Skipped."""
    args = arguments()
    os.makedirs(args.artifacts, exist_ok=True)
    session = Session(name, os.path.abspath(args.exe), args.artifacts, desktop,
                      installed=installed)
    failed = True
    skipped = None
    started = time.monotonic()
    try:
        if prepare is not None:
            prepare(session)
        session.start()
        scenario(session)
        failed = False
    except Skipped as e:
        failed = False
        skipped = str(e)
    except BaseException as e:
        print(f"FAIL {name}: {e}", file=sys.stderr)
        traceback.print_exc()
        for app in session.apps:  # had one ended (killed from outside, say)?
            state = "running" if app.running() else f"ended with {app.proc.poll()}"
            print(f"Bellnote {app.pid}: {state}", file=sys.stderr)
        if session.started and session.display.name:
            shot = os.path.join(args.artifacts, f"e2e-{name}-failure.png")
            try:
                session.screenshot(shot)
                print(f"screenshot of the failure: {shot}", file=sys.stderr)
            except Exception as shot_error:
                print(f"no screenshot: {shot_error}", file=sys.stderr)
    finally:
        session.close(keep_logs=failed)
    if skipped is not None:
        sys.exit(not_run(name, skipped))
    if failed:
        print(f"logs of the failed run: {os.path.join(args.artifacts, f'e2e-{name}-logs')}",
              file=sys.stderr)
        sys.exit(1)
    print(f"PASS {name} ({time.monotonic() - started:.1f} s)")
