"""In an LXQt session (openbox with Debian's settings): an alert that is up
when a window goes full-screen and takes the focus, and one that falls due
while such a window is up. Openbox keeps the full-screen window above the
alert, so Bellnote sends it to lxqt-notificationd as a critical, lasting
notification, withdrawn once the alert is in sight again and on Ok; the
alert that falls due comes on top. What openbox did is printed."""

from bellnote_e2e import desktops, runner
from bellnote_e2e.covered_alert import NOTIFIED
from bellnote_e2e.desktop_steps import covered_alert
from bellnote_e2e.lxqt import LxqtNotifications


def scenario(s):
    outcome = covered_alert(s, s.desktop.find(LxqtNotifications), "lxqt_cover", NOTIFIED)
    print(f"openbox in LXQt: {outcome}")


if __name__ == "__main__":
    runner.main(scenario, "lxqt_cover", desktop=desktops.lxqt())
