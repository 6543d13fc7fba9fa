"""A full-screen window and the alert, on any X11 window manager: the
window's stacking, a plain X client that goes full-screen and takes the
focus, and the flow a person meets.

An alert is up when a window goes full-screen and takes the focus (the later
window): Bellnote puts the alert on top again or, where the window manager
keeps the full-screen window above it, sends it as a critical, lasting
notification, withdrawn once the alert is in sight again and when Ok takes
the alert away. An alert that falls due while a full-screen window is up and
has the focus (the earlier window) comes on top, and no notification goes
out for it. Each window manager gives one of these outcomes; a test names
the one its window manager gives, and the flow holds it to that."""

import datetime as dt
import os
import subprocess
import time

from .checks import check, run, wait_for
from .schedule import Entry, alert_text, now_second, read_schedule, write_schedule
from .settings import configured
from .ui import Ui

ON_TOP, NOTIFIED = "on top", "notification"
CUE_WITHIN = 6  # s: the alert on top again, or its notification out
CLOSED_BY_CALL = 3  # NotificationClosed's reason: closed by CloseNotification
TOOLS = ("xmessage", "wmctrl", "xprop")


def client_stacking(s):
    """The window manager's client list, bottom to top."""
    return s.x.root_windows("_NET_CLIENT_LIST_STACKING")


def above(s, upper, lower):
    order = client_stacking(s)
    return upper in order and lower in order and order.index(upper) > order.index(lower)


def framed_window(s, name):
    """The viewable window `name` that the window manager frames (xmessage,
    an X toolkit client, names no process)."""
    return s.x.viewable(name, framed=True)


def viewable_window(s, name):
    """The viewable window `name`, whether or not a frame is announced for it
    (GNOME Shell says nothing of the frames it draws)."""
    return s.x.viewable(name)


def go_full_screen(s, wid, focused=False):
    """The window goes full-screen and takes the focus, as a video player or
    a presentation does; with focused, until the window manager says it
    has the focus."""
    run(["wmctrl", "-i", "-r", hex(wid), "-b", "add,fullscreen"], s.env)
    run(["wmctrl", "-i", "-a", hex(wid)], s.env)
    wait_for(lambda: "_NET_WM_STATE_FULLSCREEN" in s.x.net_wm_state(wid), 5,
             "the window to be full-screen")
    if focused:
        wait_for(lambda: s.x.root_windows("_NET_ACTIVE_WINDOW") == [wid], 5,
                 "the full-screen window to have the focus")


def full_screen_window(s, framed=True, focused=False):
    """A plain X client (xmessage) that goes full-screen and takes the focus;
    returns its process and its window."""
    proc = s.spawn(["xmessage", "-title", "Fullscreen", "-center", "A window gone full-screen"],
                   "xmessage.log")
    find = framed_window if framed else viewable_window
    wid = wait_for(lambda: find(s, "Fullscreen"), 10, "the xmessage window")
    go_full_screen(s, wid, focused)
    return proc, wid


def managed_alert(s, app):
    return s.wm.managed_window("Bellnote", app.pid)


def plain_screenshot(s, path, window=None, behind=None):
    s.screenshot(path)


def expected_notify(text):
    """The alert as a notification: its own text, critical, lasting."""
    return {"method": "Notify", "app_name": "Bellnote", "replaces_id": 0,
            "app_icon": "org.example.Bellnote", "summary": "Bellnote", "body": text,
            "actions": [], "hints": {"urgency": ["Byte", 2]}, "expire_timeout": 0}


class Cues:
    """What Bellnote sent the notification server, as the monitor saw it."""

    def __init__(self, watch, app):
        self.watch, self.pid = watch, app.pid

    def sent(self):
        return self.watch.sent(self.pid)

    def notified(self, calls_before, text):
        """Waits for a Notify of the alert's text to follow the first
        calls_before calls and for the server's id for it; nothing else may
        have gone out. Returns the id."""
        count = calls_before + 1
        calls = wait_for(lambda: len(self.sent()) >= count and self.sent(), CUE_WITHIN,
                         "the alert's notification")
        check(len(calls) == count and calls[-1] == expected_notify(text),
              f"Bellnote sent {calls[calls_before:]}, not the one notification of {text!r}")
        notifies = sum(1 for c in calls if c["method"] == "Notify")
        return wait_for(lambda: self.watch.answered(self.pid)[notifies - 1], 5,
                        "the server's id for the notification")

    def withdrawn(self, calls_before, nid, why):
        """Waits for Bellnote to close notification nid, its call after the
        first calls_before, and for the server to close it."""
        count = calls_before + 1
        calls = wait_for(lambda: len(self.sent()) >= count and self.sent(), 5,
                         f"Bellnote to withdraw its notification {why}")
        check(calls[count - 1:] == [{"method": "CloseNotification", "id": nid}],
              f"Bellnote sent {calls[calls_before:]}, not the withdrawal of notification {nid}")
        wait_for(lambda: (nid, CLOSED_BY_CALL) in self.watch.closed(), 5,
                 f"the server to close the notification {why}")


def covered_alert(s, watch, name, later, first=("Feed the cat", 4), second=("Lock the door", 22),
                  alert_window=managed_alert, framed=True, focused=False, settle=0,
                  screenshot=plain_screenshot, shots=None, popup=None,
                  wait_tray=False):
    """The flow above. watch: a NotificationMonitor; name: the test's, for
    its screenshots (e2e-NAME-later.png and e2e-NAME-earlier.png, unless
    shots names the two files; None for one: no screenshot); later: what
    the window manager gives an alert that a window covers afterwards
    (ON_TOP or NOTIFIED);
    first, second: each alert's text and when it falls due (s after the
    start, s after the first); alert_window(s, app): the alert's X window;
    framed: the window manager announces its frames; focused: it says which
    window has the focus; settle: s to look again after the first cue (a
    raise that the window manager undoes shows then); popup(s, full): the
    server's popup window above the full-screen window, where the server
    draws one. Returns what the window manager gave each alert ("later",
    "earlier") and the first alert's text ("first_text")."""
    for tool in TOOLS:
        check(subprocess.run(["which", tool], capture_output=True).returncode == 0,
              f"{tool} is missing -- run scripts/setup.sh --tests")
    (first_msg, first_in), (second_msg, second_after) = first, second
    configured(s)
    first_due = now_second() + dt.timedelta(seconds=first_in)
    second_due = first_due + dt.timedelta(seconds=second_after)
    write_schedule(s.schedule_file, [Entry(first_due, 0, first_msg, 0),
                                     Entry(second_due, 0, second_msg, 0)])
    app = s.start_app(wait_tray=wait_tray)
    ui = Ui(s, app)
    cues = Cues(watch, app)

    shots = shots or (f"e2e-{name}-later.png", f"e2e-{name}-earlier.png")

    def shot_path(file_name):
        return os.path.join(s.artifacts, file_name) if file_name else None

    win = wait_for(ui.alert_window, first_in + 10, "the first alert")
    first_text = alert_text(first_due, first_msg)
    check(ui.alert_text(win) == first_text, f"the alert reads {ui.alert_text(win)!r}")
    alert = wait_for(lambda: alert_window(s, app), 5, "the alert's X window")
    wait_for(lambda: alert in client_stacking(s), 5, "the window manager to manage the alert")
    time.sleep(1.5)  # the alert settles on top; in sight, it sends nothing
    check(not cues.sent(), f"a notification went out for an alert in sight: {cues.sent()}")

    # A window goes full-screen over it and takes the focus.
    proc, full = full_screen_window(s, framed, focused)
    print("right after going full-screen, the window manager stacks it "
          f"{'above' if above(s, full, alert) else 'below'} the alert")
    t0 = time.monotonic()
    wait_for(lambda: above(s, alert, full) or cues.sent(), CUE_WITHIN,
             "the alert on top again or its notification")
    time.sleep(settle)
    on_top = above(s, alert, full) and not cues.sent()
    outcome = {"later": ON_TOP if on_top else NOTIFIED, "first_text": first_text}
    shot = shot_path(shots[0])
    if shot:
        # On top, the alert must also be what the screen shows there.
        screenshot(s, shot, window=alert, behind=full) if on_top else screenshot(s, shot)
    print(f"later full-screen window: after {time.monotonic() - t0:.1f} s "
          f"{outcome['later']}; screenshot {shot}")
    check(outcome["later"] == later,
          f"the window manager gave the covered alert {outcome['later']!r}, not {later!r}")
    if on_top:
        s.atspi.press(ui.button(ui.alert_window(), "Ok"))
        wait_for(lambda: ui.alert_window() is None, 5, "Ok to take the alert away")
        check(not cues.sent(), f"a notification went out for an alert on top: {cues.sent()}")
    else:
        nid = cues.notified(0, first_text)
        check(ui.alert_window() is not None, "the alert went")
        if popup:
            wid = wait_for(lambda: popup(s, full), 5,
                           "the server's popup above the full-screen window")
            print(f"the server's popup {s.x.outer_geometry(wid)} shows above the window")

        # In sight again (the window leaves full-screen): the notification goes.
        run(["wmctrl", "-i", "-r", hex(full), "-b", "remove,fullscreen"], s.env)
        cues.withdrawn(1, nid, "once the alert is in sight")
        wait_for(lambda: above(s, alert, full), 5, "the alert above the window again")

        # Covered again, then Ok: the notification goes with the alert. Ok
        # through the accessible action: the pointer cannot reach a covered
        # alert.
        go_full_screen(s, full, focused)
        nid = cues.notified(2, first_text)
        s.atspi.press(ui.button(ui.alert_window(), "Ok"))
        wait_for(lambda: ui.alert_window() is None, 5, "Ok to take the alert away")
        cues.withdrawn(3, nid, "on Ok")
    entries = read_schedule(s.schedule_file)
    check(entries == [Entry(second_due, 0, second_msg, 0)],
          f"after Ok the schedule holds {entries}")

    # Due while the full-screen window is up and has the focus: on top.
    check("_NET_WM_STATE_FULLSCREEN" in s.x.net_wm_state(full), "the window left full-screen")
    run(["wmctrl", "-i", "-a", hex(full)], s.env)
    if focused:
        wait_for(lambda: s.x.root_windows("_NET_ACTIVE_WINDOW") == [full], 5,
                 "the full-screen window to have the focus")
    before = len(cues.sent())
    win = wait_for(ui.alert_window, max(0, (second_due - now_second()).total_seconds()) + 10,
                   "the second alert")
    check(ui.alert_text(win) == alert_text(second_due, second_msg),
          f"the alert reads {ui.alert_text(win)!r}")
    alert = wait_for(lambda: alert_window(s, app), 5, "the second alert's X window")
    wait_for(lambda: above(s, alert, full), 5, "the second alert above the full-screen window")
    time.sleep(3)
    check(above(s, alert, full), "the second alert went below the full-screen window")
    outcome["earlier"] = ON_TOP
    shot = shot_path(shots[1])
    if shot:
        screenshot(s, shot, window=alert)
    print(f"earlier full-screen window: {outcome['earlier']}; screenshot {shot}")
    check(len(cues.sent()) == before,
          f"a notification went out for an alert on top: {cues.sent()[before:]}")
    ui.press(win, "Ok")  # on top: the pointer reaches it
    wait_for(lambda: ui.alert_window() is None, 5, "Ok to take the second alert away")
    check(read_schedule(s.schedule_file) == [],
          f"after Ok the schedule holds {read_schedule(s.schedule_file)}")
    proc.terminate()
    return outcome
