"""In an LXQt session (openbox with Debian's settings): an alert that is up
when a window goes full-screen and takes the focus, and one that falls due
while such a window is up. Either openbox keeps the alert on top, or
Bellnote sends it to lxqt-notificationd as a critical, lasting notification,
withdrawn once the alert is in sight again and on Ok; a person always has a
cue. What openbox did is printed."""

from bellnote_e2e import desktops, runner
from bellnote_e2e.desktop_steps import covered_alert
from bellnote_e2e.lxqt import LxqtNotifications


def scenario(s):
    outcome = covered_alert(s, s.desktop.find(LxqtNotifications), "lxqt_cover")
    print(f"openbox in LXQt: {outcome}")


if __name__ == "__main__":
    runner.main(scenario, "lxqt_cover", desktop=desktops.lxqt())
