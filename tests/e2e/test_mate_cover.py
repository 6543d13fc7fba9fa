"""In a MATE session (marco): an alert that is up when a window goes
full-screen and takes the focus, and one that falls due while such a window
is up. Marco keeps the full-screen window above the alert, so Bellnote sends
it to mate-notification-daemon as a critical, lasting notification,
withdrawn once the alert is in sight again and on Ok; the alert that falls
due comes on top. What marco did is printed."""

from bellnote_e2e import desktops, runner
from bellnote_e2e.covered_alert import NOTIFIED
from bellnote_e2e.desktop_steps import covered_alert
from bellnote_e2e.mate import MateNotifications


def scenario(s):
    outcome = covered_alert(s, s.desktop.find(MateNotifications), "mate_cover", NOTIFIED)
    print(f"marco: {outcome}")


if __name__ == "__main__":
    runner.main(scenario, "mate_cover", desktop=desktops.mate())
