"""GNOME Shell on X11: a window that goes full-screen and takes the focus while
the alert is up. Bellnote puts the alert on top again each tick and, while it
stays covered, would send it to the Shell's own notification service as a
critical, lasting notification, withdrawn once the alert is in sight and on
Ok; the Shell lets the alert back on top, so no notification goes out. An
alert that falls due while a full-screen window is up comes on top of it."""

from bellnote_e2e import desktops, runner
from bellnote_e2e.covered_alert import ON_TOP, covered_alert
from bellnote_e2e.desktop_notifications import NotificationMonitor
from bellnote_e2e.gnome import settled_screenshot
from bellnote_e2e.steps import alert_x_window


def scenario(s):
    watch = NotificationMonitor(s)
    covered_alert(s, watch, "gnome_cover", ON_TOP, ("Feed the cat", 5), ("Lock the door", 25),
                  alert_window=lambda s, app: alert_x_window(s, app.pid), framed=False,
                  focused=True, screenshot=settled_screenshot,
                  shots=("e2e-gnome_cover-covered.png",
                         "e2e-gnome_cover-due-over-full-screen.png"))


if __name__ == "__main__":
    runner.main(scenario, "gnome_cover", desktop=desktops.gnome())
