"""Openbox keeps a full-screen window that has the focus above every other
window, the alert too, although the alert asks to stay on top. A window that
goes full-screen and takes the focus while the alert is up covers it; then
Bellnote puts the alert on top again and, while it stays covered, sends it as
a critical, lasting desktop notification, withdrawn once the alert is in
sight again and when Ok takes the alert away. An alert that falls due while a
full-screen window is up comes on top, and no notification goes out."""

from bellnote_e2e import desktops, runner
from bellnote_e2e.checks import check
from bellnote_e2e.covered_alert import NOTIFIED, covered_alert, expected_notify
from bellnote_e2e.desktop_notifications import NotificationMonitor
from bellnote_e2e.notifications import start_server

FIRST, SECOND = ("Feed the cat", 4), ("Lock the door", 30)


def notifications(server):
    return [c for c in server.calls() if c["method"] in ("Notify", "CloseNotification")]


def scenario(s):
    # This server takes no markup: the body comes as the alert's plain text.
    server = start_server(s, ("body",))
    # The server's own log is notifications.jsonl.
    watch = NotificationMonitor(s, "bus-notifications.jsonl")
    outcome = covered_alert(s, watch, "fullscreen_cover", NOTIFIED, FIRST, SECOND,
                            wait_tray=None, shots=("e2e-fullscreen_cover.png", None))
    # What the server itself got: the two notifications and their withdrawals,
    # by the ids it gave them.
    text = outcome["first_text"]
    calls = notifications(server)
    check(calls == [expected_notify(text), {"method": "CloseNotification", "id": 42},
                    expected_notify(text), {"method": "CloseNotification", "id": 43}],
          f"the server received {calls}")


if __name__ == "__main__":
    runner.main(scenario, "fullscreen_cover", desktop=desktops.openbox())
