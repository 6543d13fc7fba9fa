"""Steps on a real desktop's panel and window manager, the same on every
desktop that has them: the icon's menu as the panel draws it, an alert that
falls due while the panel is up, and an alert that a full-screen window
covers, with the desktop's own notification daemon watched on the bus."""

import datetime as dt
import os
import re
import subprocess
import time

from .checks import Failure, check, run, wait_for
from .schedule import Entry, alert_text, now_second, read_schedule, write_schedule
from .settings import configured
from .ui import MENU_CAPTIONS, Ui, shown

CRITICAL = 2
CLOSED_BY_CALL = 3  # NotificationClosed's reason: closed by CloseNotification
CUE_WITHIN = 6  # s: the alert on top again, or its notification out


# -- the icon's menu, drawn by the panel's process
def menu_items(s, pid):
    """The menu items that process pid shows, top to bottom. A menu comes
    either as a pop-up that announces itself or as a window of the
    application's tree (GTK's), so both are read."""
    found = []
    for popup in s.atspi.popups(pid):
        found += [popup] if popup.role == "menu item" else popup.find_all(role="menu item")
    app = s.atspi.app_node(pid)
    if app is not None:
        app.acc.clear_cache()
        found += app.find_all(role="menu item")
    seen, items = set(), []
    for n in found:
        x, y, w, h = n.extents()
        if w > 0 and h > 0 and (x, y) not in seen:
            seen.add((x, y))
            items.append(n)
    return sorted(items, key=lambda n: n.extents()[1])


def open_icon_menu(s, pid, x, y):
    """Right-clicks the icon at x, y as a person does; returns the items of
    the menu that the panel's process pid draws for it."""
    # A click while a closing menu still holds the pointer only closes it; a
    # person clicks again.
    for attempt in range(3):
        s.x.click(x, y, button=3)
        try:
            return wait_for(lambda: len(menu_items(s, pid)) == len(MENU_CAPTIONS)
                            and menu_items(s, pid), 3 if attempt < 2 else 6,
                            "the panel's menu for Bellnote's icon")
        except Failure:
            if attempt == 2:
                raise


def about_from_icon_menu(s, app, pid, x, y, shot):
    """Opens the icon's menu in the panel, checks its five items, keeps a
    screenshot of it, picks About and waits for the about box, which Escape
    closes."""
    ui = Ui(s, app)
    items = open_icon_menu(s, pid, x, y)
    names = [n.name for n in items]
    check(names == [shown(c) for c in MENU_CAPTIONS], f"the panel's menu reads {names}")
    s.screenshot(shot)
    print(f"screenshot of the icon's menu: {shot}")
    s.x.click(*items[0].centre())
    wait_for(lambda: not menu_items(s, pid), 5, "the panel's menu to close")
    about = ui.wait_window(pred=lambda w: w.name.startswith("Bellnote  Version"),
                           what="the about box")
    check(s.x.window_by_name(about.name) is not None, "no X window for the about box")
    s.x.key("Escape")
    ui.v.wait_no_window(app.pid, pred=lambda w: w.acc == about.acc, timeout=5,
                        what="Escape to close the about box")


# -- an alert on time
def schedule_one(s, message, lead):
    """A one-time entry due `lead` s from now, written before Bellnote starts."""
    configured(s)
    due = now_second() + dt.timedelta(seconds=lead)
    write_schedule(s.schedule_file, [Entry(due, 0, message, 0)])
    return due


def alert_on_time_then_ok(s, app, due, message):
    """The alert maps in its due second with the entry's text; Ok takes it
    away and the one-time entry leaves the schedule."""
    ui = Ui(s, app)
    check(ui.alert_window() is None, "the alert came before its time")
    lead = (due - dt.datetime.now()).total_seconds()
    win = wait_for(ui.alert_window, max(lead, 0) + 5, "the alert window", interval=0.02)
    shown_at = dt.datetime.now()
    check(due <= shown_at < due + dt.timedelta(seconds=1.5),
          f"the alert came at {shown_at:%H:%M:%S.%f} for its due second {due:%H:%M:%S}")
    check(ui.alert_text(win) == alert_text(due, message), f"the alert reads {ui.alert_text(win)!r}")
    alert = wait_for(lambda: s.wm.managed_window("Bellnote", app.pid), 5,
                     "the alert's window, managed by the window manager")
    print(f"alert mapped {(shown_at - due).total_seconds() * 1000:.0f} ms into its due second")
    ui.press(win, "Ok")
    wait_for(lambda: ui.alert_window() is None, 5, "Ok to take the alert away")
    entries = read_schedule(s.schedule_file)
    check(entries == [], f"after Ok the schedule holds {entries}")
    return alert


# -- the covered alert
def stacking(s):
    """The window manager's client list, bottom to top."""
    return s.x.root_windows("_NET_CLIENT_LIST_STACKING")


def above(s, upper, lower):
    order = stacking(s)
    return upper in order and lower in order and order.index(upper) > order.index(lower)


def framed_window(s, name):
    """The viewable window `name` that the window manager frames (xmessage,
    an X toolkit client, names no process)."""
    for wid, n in s.x.named(s.x.window_tree()):
        if n == name and s.x.frame_extents(wid) and s.x.geometry(wid)[4] == "IsViewable":
            return wid
    return None


def go_full_screen(s, wid):
    """The window goes full-screen and takes the focus, as a video player
    or a presentation does."""
    run(["wmctrl", "-i", "-r", hex(wid), "-b", "add,fullscreen"], s.env)
    run(["wmctrl", "-i", "-a", hex(wid)], s.env)
    wait_for(lambda: "_NET_WM_STATE_FULLSCREEN" in s.x.net_wm_state(wid), 5,
             "the window to be full-screen")


def full_screen_window(s):
    s.spawn(["xmessage", "-title", "Fullscreen", "-center", "A window gone full-screen"],
            "xmessage.log")
    wid = wait_for(lambda: framed_window(s, "Fullscreen"), 10, "the xmessage window")
    go_full_screen(s, wid)
    return wid


def top_level(s, wid):
    """The child of the root that holds wid (its frame, under a window
    manager)."""
    while True:
        out = run(["xwininfo", "-children", "-id", hex(wid)], s.env)
        root = re.search(r"Root window id: (0x[0-9a-f]+)", out).group(1)
        parent = re.search(r"Parent window id: (0x[0-9a-f]+)", out).group(1)
        if parent == root:
            return wid
        wid = int(parent, 16)


def popup_in_sight(s, daemon, full):
    """A window of the notification daemon that shows above the full-screen
    window: its popup, where a person sees it."""
    order = s.x.stacking()
    over = order.index(top_level(s, full))
    for wid, _ in s.x.named(s.x.window_tree()):
        if s.x.window_pid(wid) == daemon.proc.pid and s.x.geometry(wid)[4] == "IsViewable":
            _, _, w, h, _ = s.x.geometry(wid)
            if w > 50 and h > 20 and order.index(top_level(s, wid)) > over:
                return wid
    return None


def bellnote_notifications(daemon, app):
    """[(id, Notify call)] that Bellnote sent and the daemon took."""
    names = bellnote_bus_names(daemon, app)
    return [(i, c) for i, c in daemon.shown() if c["sender"] in names]


def bellnote_bus_names(daemon, app):
    from . import bus as session_bus
    names = {c["sender"] for c in daemon.log.calls() if "sender" in c}
    bus = session_bus.connect()
    out = set()
    for name in names:
        try:
            if session_bus.connection_pid(bus, name) == app.pid:
                out.add(name)
        except Exception:  # a connection that has gone
            pass
    return out


def check_notified(daemon, app, text, count):
    """Bellnote's `count`th notification is the alert's text, critical and
    lasting; returns the id the daemon gave it."""
    sent = wait_for(lambda: len(bellnote_notifications(daemon, app)) >= count
                    and bellnote_notifications(daemon, app), 5,
                    f"notification {count} to reach the daemon")
    check(len(sent) == count, f"{len(sent)} notifications went out, not {count}: {sent}")
    nid, call = sent[-1]
    check(call["app_name"] == "Bellnote" and call["summary"] == "Bellnote"
          and call["body"] == text and call["hints"].get("urgency") == CRITICAL
          and call["expire_timeout"] == 0,
          f"the notification is not the alert's, critical and lasting: {call}")
    return nid


def check_withdrawn(daemon, nid, why):
    """Bellnote asked to close notification nid and the daemon closed it."""
    wait_for(lambda: any(c.get("id") == nid for c in daemon.calls("CloseNotification")), 5,
             f"Bellnote to withdraw its notification {why}")
    wait_for(lambda: any(c["id"] == nid and c["reason"] == CLOSED_BY_CALL
                         for c in daemon.calls("NotificationClosed")), 5,
             f"the daemon to close the notification {why}")


def covered_alert(s, daemon, name, first_in=4, second_after=22):
    """An alert is up when a window goes full-screen and takes the focus;
    then an alert falls due while that window is full-screen and active.
    Each time the person must be left with a cue: the alert on top, or its
    critical notification out until the alert is in sight again or gone.
    Returns what the window manager did in each case."""
    for tool in ("xmessage", "wmctrl", "xprop"):
        check(subprocess.run(["which", tool], capture_output=True).returncode == 0,
              f"{tool} is missing -- run scripts/setup.sh --tests")
    first_msg, second_msg = "Feed the cat", "Lock the door"
    configured(s)
    first = now_second() + dt.timedelta(seconds=first_in)
    second = first + dt.timedelta(seconds=second_after)
    write_schedule(s.schedule_file, [Entry(first, 0, first_msg, 0),
                                     Entry(second, 0, second_msg, 0)])
    app = s.start_app(wait_tray=False)
    ui = Ui(s, app)
    outcome = {}

    win = wait_for(ui.alert_window, first_in + 10, "the first alert")
    first_text = alert_text(first, first_msg)
    check(ui.alert_text(win) == first_text, f"the alert reads {ui.alert_text(win)!r}")
    alert = wait_for(lambda: s.wm.managed_window("Bellnote", app.pid), 5, "the alert's window")
    time.sleep(1.5)  # the alert settles; in sight, it sends nothing
    check(not bellnote_notifications(daemon, app),
          f"a notification came for an alert in sight: {bellnote_notifications(daemon, app)}")

    full = full_screen_window(s)
    print("right after going full-screen, the window manager stacks it "
          f"{'above' if above(s, full, alert) else 'below'} the alert")
    t0 = time.monotonic()
    wait_for(lambda: above(s, alert, full) or bellnote_notifications(daemon, app), CUE_WITHIN,
             "the alert on top again or its notification")
    # A look or two more: a raise the window manager undoes shows now.
    time.sleep(2.2)
    on_top = above(s, alert, full) and not bellnote_notifications(daemon, app)
    shot = os.path.join(s.artifacts, f"e2e-{name}-later.png")
    s.screenshot(shot)
    outcome["later"] = "on top" if on_top else "notification"
    print(f"later full-screen window: after {time.monotonic() - t0:.1f} s "
          f"{outcome['later']}; screenshot {shot}")
    if on_top:
        s.atspi.press(ui.button(ui.alert_window(), "Ok"))
        wait_for(lambda: ui.alert_window() is None, 5, "Ok to take the alert away")
    else:
        nid = check_notified(daemon, app, first_text, 1)
        check(ui.alert_window() is not None, "the alert went")
        popup = wait_for(lambda: popup_in_sight(s, daemon, full), 5,
                         "the daemon's popup above the full-screen window")
        print(f"the daemon's popup {s.x.outer_geometry(popup)} shows above the window")
        # In sight again (the window leaves full-screen): the notification goes.
        run(["wmctrl", "-i", "-r", hex(full), "-b", "remove,fullscreen"], s.env)
        check_withdrawn(daemon, nid, "once the alert is in sight")
        wait_for(lambda: above(s, alert, full), 5, "the alert above the window again")
        # Covered again, then Ok: the notification goes with the alert.
        go_full_screen(s, full)
        nid = check_notified(daemon, app, first_text, 2)
        s.atspi.press(ui.button(ui.alert_window(), "Ok"))
        wait_for(lambda: ui.alert_window() is None, 5, "Ok to take the alert away")
        check_withdrawn(daemon, nid, "on Ok")
    entries = read_schedule(s.schedule_file)
    check(entries == [Entry(second, 0, second_msg, 0)], f"after Ok the schedule holds {entries}")

    # Due while the full-screen window is up and has the focus.
    check("_NET_WM_STATE_FULLSCREEN" in s.x.net_wm_state(full), "the window left full-screen")
    run(["wmctrl", "-i", "-a", hex(full)], s.env)
    before = len(bellnote_notifications(daemon, app))
    win = wait_for(ui.alert_window, max(0, (second - now_second()).total_seconds()) + 10,
                   "the second alert")
    second_text = alert_text(second, second_msg)
    check(ui.alert_text(win) == second_text, f"the alert reads {ui.alert_text(win)!r}")
    alert = wait_for(lambda: s.wm.managed_window("Bellnote", app.pid), 5, "the alert's window")
    wait_for(lambda: above(s, alert, full) or len(bellnote_notifications(daemon, app)) > before,
             CUE_WITHIN, "the second alert on top or its notification")
    time.sleep(2.2)
    sent = len(bellnote_notifications(daemon, app)) - before
    on_top = above(s, alert, full)
    shot = os.path.join(s.artifacts, f"e2e-{name}-earlier.png")
    s.screenshot(shot)
    outcome["earlier"] = "on top" if on_top and not sent else "notification"
    print(f"earlier full-screen window: {outcome['earlier']}; screenshot {shot}")
    if outcome["earlier"] == "notification":
        nid = check_notified(daemon, app, second_text, before + 1)
        wait_for(lambda: popup_in_sight(s, daemon, full), 5,
                 "the daemon's popup above the full-screen window")
    s.atspi.press(ui.button(win, "Ok"))
    wait_for(lambda: ui.alert_window() is None, 5, "Ok to take the second alert away")
    if outcome["earlier"] == "notification":
        check_withdrawn(daemon, nid, "on Ok")
    check(read_schedule(s.schedule_file) == [],
          f"after Ok the schedule holds {read_schedule(s.schedule_file)}")
    return outcome
