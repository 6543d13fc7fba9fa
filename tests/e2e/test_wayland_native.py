"""A Wayland display without XWayland: Bellnote runs on Qt's wayland platform,
where a window cannot keep itself above the others, so the alert also goes to
the desktop as a notification: app and summary "Bellnote", the alert's text
as plain text (escaped, as this server reads markup), critical urgency,
never expiring. When the battery runs low under the alert, the alert's text
changes and the notification is replaced; Ok on the battery alarm closes it,
the entry's alert that is still due comes back as a new one, and Ok on that
closes it too. Bellnote ended by `Bellnote --quit` while an alert is up
closes its notification.
The menu that the icon exports to the panel opens the about box."""

import datetime as dt

from bellnote_e2e import desktops, runner, steps
from bellnote_e2e.app import quit_command
from bellnote_e2e.checks import check, wait_for
from bellnote_e2e.notifications import start_server
from bellnote_e2e.schedule import Entry, alert_text, now_second, read_schedule, write_schedule
from bellnote_e2e.settings import configured
from bellnote_e2e.ui import Ui

MESSAGE = "Call <Ann> & Bob"
LEAD = 5  # s from writing the schedule to the due second: room for start-up


def escaped(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def notify(body, replaces_id=0):
    return {"method": "Notify", "app_name": "Bellnote", "replaces_id": replaces_id,
            "app_icon": "org.example.Bellnote", "summary": "Bellnote", "body": escaped(body),
            "actions": [], "hints": {"urgency": ["Byte", 2]}, "expire_timeout": 0}


def close(notification_id):
    return {"method": "CloseNotification", "id": notification_id}


def notifications(server):
    return [c for c in server.calls() if c["method"] in ("Notify", "CloseNotification")]


def wait_calls(server, expected, what):
    wait_for(lambda: len(notifications(server)) >= len(expected), 5, what)
    calls = notifications(server)
    check(calls == expected, f"the server received {calls}, not {expected}")


def scenario(s):
    server = start_server(s, ("body", "body-markup"))
    configured(s, battery_alarm=True, threshold=10)
    due = now_second() + dt.timedelta(seconds=LEAD)
    write_schedule(s.schedule_file, [Entry(due, 0, MESSAGE, 0)])
    app = s.start_app(battery=50)
    ui = Ui(s, app)
    check(not notifications(server), "a notification came before the alert")

    win = ui.wait_alert(timeout=LEAD + 10)
    platform = app.qt_platform()
    check(platform == "wayland", f"Bellnote runs on the {platform} platform")
    entry_text = alert_text(due, MESSAGE)
    check(ui.alert_text(win) == entry_text, f"the alert reads {ui.alert_text(win)!r}")
    wait_calls(server, [notify(entry_text)], "the notification")

    # The server answered 42; the battery alarm takes over the alert's text.
    app.set_battery(5)
    battery_text = f"{due:%d %b %Y %I:%M:%S %p}\nBattery Low"
    wait_for(lambda: ui.alert_text(ui.alert_window()) == battery_text, 5,
             "the Battery Low text in the alert")
    calls = [notify(entry_text), notify(battery_text, 42)]
    wait_calls(server, calls, "the notification to be replaced")

    # Ok on the battery alarm ends that alert; the entry is still due, so its
    # alert comes back at the next tick, a new notification (43). Should the
    # tick fall in the very pass of the click, the alert never left and the
    # notification is replaced instead.
    s.atspi.press(ui.button(ui.alert_window(), "Ok"))
    wait_for(lambda: len(notifications(server)) > len(calls), 5, "the notification to change")
    if notifications(server)[len(calls)] == notify(entry_text, 42):
        calls += [notify(entry_text, 42)]
        shown_id = 42
    else:
        calls += [close(42), notify(entry_text)]
        shown_id = 43
    print(f"the entry's alert came back as notification {shown_id}")
    wait_calls(server, calls, "the entry's notification again")
    wait_for(lambda: ui.alert_window() and ui.alert_text(ui.alert_window()) == entry_text, 5,
             "the entry's alert again")

    s.atspi.press(ui.button(ui.alert_window(), "Ok"))
    wait_calls(server, calls + [close(shown_id)], "the notification to close")
    wait_for(lambda: ui.alert_window() is None, 5, "the alert to go")
    check(read_schedule(s.schedule_file) == [],
          f"the schedule still holds {read_schedule(s.schedule_file)}")
    check(notifications(server) == calls + [close(shown_id)],
          f"more calls: {notifications(server)}")
    check(app.running(), "Bellnote ended")
    # The panel's way into the menu: the one the icon exports.
    steps.menu_opens_about(s, app, ui)

    # Ending Bellnote takes its notification with it: `Bellnote --quit` while
    # a new alert is up.
    ended = quit_command(s)
    check(ended.returncode == 0, f"--quit ended with {ended.returncode}: {ended.stderr}")
    wait_for(lambda: not app.running(), 10, "Bellnote to end")
    due = now_second() + dt.timedelta(seconds=LEAD)
    write_schedule(s.schedule_file, [Entry(due, 0, MESSAGE, 0)])
    app = s.start_app(battery=50)
    ui = Ui(s, app)
    ui.wait_alert(timeout=LEAD + 10)
    calls += [close(shown_id), notify(alert_text(due, MESSAGE))]
    wait_calls(server, calls, "the new alert's notification")
    ended = quit_command(s)
    check(ended.returncode == 0, f"--quit ended with {ended.returncode}: {ended.stderr}")
    wait_for(lambda: not app.running(), 10, "Bellnote to end")
    wait_calls(server, calls + [close(shown_id + 1)], "the notification to close as Bellnote ends")


if __name__ == "__main__":
    runner.main(scenario, "wayland_native",
                desktop=desktops.wayland("weston", xwayland=False))
