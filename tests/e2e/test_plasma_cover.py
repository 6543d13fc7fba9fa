"""A covered alert on KDE Plasma (X11), with KWin's stacking and plasmashell's
own notifications (watched on the bus, not replaced). A window that goes
full-screen and takes the focus while the alert is up stays above it under
KWin, so Bellnote sends the alert as a critical, lasting notification,
withdrawn once the alert is in sight again and when Ok takes it away. An
alert that falls due while a full-screen window is up and active comes on
top, and no notification goes out for it."""

from bellnote_e2e import desktops, runner
from bellnote_e2e.covered_alert import NOTIFIED, covered_alert
from bellnote_e2e.desktop_notifications import NotificationMonitor


def scenario(s):
    watch = NotificationMonitor(s)
    # A look a second later: what the user sees once KWin and Plasma have drawn.
    covered_alert(s, watch, "plasma_cover", NOTIFIED, ("Take the bread out", 5),
                  ("Ring the school", 25), focused=True, settle=1)


if __name__ == "__main__":
    runner.main(scenario, "plasma_cover", desktop=desktops.plasma())
