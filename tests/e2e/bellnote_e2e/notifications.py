"""Desktop notifications: a server of the tests' own on the session bus
(notification_server.py beside the test scripts), and the calls it got."""

import json
import os

from .checks import wait_for

SERVER = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                      "notification_server.py")


class NotificationLog:
    """The calls the notification server received, in order."""

    def __init__(self, path):
        self.path = path

    def calls(self, method=None):
        try:
            with open(self.path) as f:
                calls = [json.loads(line) for line in f if line.endswith("\n")]
        except OSError:
            return []
        return [c for c in calls if method is None or c["method"] == method]


def start_server(session, capabilities=("body", "body-markup")):
    """Starts the notification server on the session's bus; returns its log."""
    log = NotificationLog(os.path.join(session.logs, "notifications.jsonl"))
    session.spawn(["/usr/bin/python3", SERVER, log.path, *capabilities],
                  "notification-server.log")
    wait_for(lambda: log.calls("ready"), 10, "the notification server")
    return log
