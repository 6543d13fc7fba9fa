"""A Wayland display without XWayland: Bellnote runs on Qt's wayland platform,
where a window cannot keep itself above the others, so the alert also goes to
the desktop as a notification: app and summary "Bellnote", the alert's text
as plain text (escaped, as this server reads markup), critical urgency,
never expiring. Ok ends the alert, and the notification is closed."""

import datetime as dt
import functools

import harness
import wayland
from bellnote_ui import Ui, configured
from harness import Entry, alert_text, check, wait_for

MESSAGE = "Call <Ann> & Bob"
LEAD = 5  # s from writing the schedule to the due second: room for start-up


def scenario(s):
    server = s.start_notification_server(("body", "body-markup"))
    configured(s)
    due = harness.now_second() + dt.timedelta(seconds=LEAD)
    harness.write_schedule(s.schedule_file, [Entry(due, 0, MESSAGE, 0)])
    app = s.start_app()
    ui = Ui(s, app)
    check(not server.calls("Notify"), "a notification came before the alert")

    win = ui.wait_alert(timeout=LEAD + 10)
    platform = s.qt_platform_of(app.pid)
    check(platform == "wayland", f"Bellnote runs on the {platform} platform")
    shown = alert_text(due, MESSAGE)
    check(ui.alert_text(win) == shown, f"the alert reads {ui.alert_text(win)!r}")

    notifies = wait_for(lambda: server.calls("Notify"), 5, "the notification")
    expected = {
        "method": "Notify", "app_name": "Bellnote", "replaces_id": 0,
        "app_icon": "org.example.Bellnote", "summary": "Bellnote",
        "body": shown.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;"),
        "actions": [], "hints": {"urgency": ["Byte", 2]}, "expire_timeout": 0,
    }
    check(notifies == [expected], f"the server received {notifies}, not [{expected}]")
    check(not server.calls("CloseNotification"), "the notification closed while the alert shows")

    wayland.press(ui.button(win, "Ok"))
    closes = wait_for(lambda: server.calls("CloseNotification"), 5, "the notification to close")
    check(closes == [{"method": "CloseNotification", "id": 42}],
          f"the server received {closes}")
    wait_for(lambda: ui.alert_window() is None, 5, "the alert to go")
    check(len(server.calls("Notify")) == 1, f"more notifications: {server.calls('Notify')}")
    check(app.running(), "Bellnote ended")


if __name__ == "__main__":
    harness.main(scenario, "wayland_native",
                 session_class=functools.partial(wayland.WaylandSession, xwayland=False))
