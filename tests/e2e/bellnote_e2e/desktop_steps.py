"""Steps on a real desktop's panel and window manager, the same on every
desktop that has them: the icon's menu as the panel draws it, an alert that
falls due while the panel is up, and an alert that a full-screen window
covers, with the desktop's own notification daemon watched on the bus."""

import datetime as dt

from . import covered_alert as covered
from . import panel_menu
from .checks import check, wait_for
from .schedule import Entry, alert_text, now_second, read_schedule, write_schedule
from .settings import configured
from .ui import Ui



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


def about_from_icon_menu(s, app, pid, x, y, shot):
    """Opens the icon's menu in the panel, checks its five items, keeps a
    screenshot of it, picks About and waits for the about box, which Escape
    closes."""
    panel_menu.pick(s, x, y, lambda: menu_items(s, pid), "A&bout Bellnote", shot=shot)
    panel_menu.about_box_then_escape(s, Ui(s, app), app, s.x.window_by_name)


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
def popup_in_sight(daemon):
    """A window of the notification daemon that shows above the full-screen
    window: its popup, where a person sees it."""
    def find(s, full):
        order = s.x.stacking()
        over = order.index(s.x.frame_of(full))
        for wid, _ in s.x.named(s.x.window_tree()):
            if s.x.window_pid(wid) == daemon.proc.pid and s.x.geometry(wid)[4] == "IsViewable":
                _, _, w, h, _ = s.x.geometry(wid)
                if w > 50 and h > 20 and order.index(s.x.frame_of(wid)) > over:
                    return wid
        return None
    return find


def covered_alert(s, daemon, name, later):
    """The covered alert's flow with the desktop's own daemon, whose popup
    must show above the full-screen window; a look or two more after the
    first cue, so a raise the window manager undoes shows."""
    return covered.covered_alert(s, daemon.watch, name, later, settle=2.2,
                                 popup=popup_in_sight(daemon))
