"""The battery alarm: set in the first-run dialog, it takes effect at the next
start; then a battery at 5 % against the threshold 10 raises "Battery Low",
Ok hides it, and it returns only after the charge has risen above 10 and fallen
again."""

import time

from bellnote_e2e import runner
from bellnote_e2e.checks import check, wait_for
from bellnote_e2e.ui import Ui

QUIET = 2.5  # seconds in which an alert that should not come would have come


def battery_alert(ui):
    win = ui.alert_window()
    if win is not None and ui.alert_text(win).endswith("\nBattery Low"):
        return win
    return None


def stays_away(ui, what):
    deadline = time.monotonic() + QUIET
    while time.monotonic() < deadline:
        check(ui.alert_window() is None, what)
        time.sleep(0.1)


def scenario(s):
    app = s.start_app(battery=5, wait_tray=False)
    ui = Ui(s, app)
    ui.first_run(battery_alarm=True, threshold=10)
    app.wait_tray_icon()
    values = s.read_registry()
    check(values.get("BAT_ALRM") == "1" and values.get("BAT_ALRM_VAL") == "10",
          f"the dialog wrote {values}")
    stays_away(ui, "the battery alarm acted before the next start")

    app.kill()
    app = s.start_app(battery=5)
    ui = Ui(s, app)
    win = wait_for(lambda: battery_alert(ui), 5, "the Battery Low alert")
    text = ui.alert_text(win)
    # Nothing was ever pending: the first line is the zero date-time.
    check(text == "30 Dec 1899 12:00:00 AM\nBattery Low", f"the battery alert reads {text!r}")
    ui.press(win, "&Ok")
    wait_for(lambda: ui.alert_window() is None, 5, "the battery alert to go")
    stays_away(ui, "the battery alert came back while the charge stayed low")

    app.set_battery(10)  # equal to the threshold: not above it
    time.sleep(1.5)
    app.set_battery(5)
    stays_away(ui, "the battery alert came back after the charge only reached the threshold")

    app.set_battery(11)
    time.sleep(1.5)
    check(ui.alert_window() is None, "a battery alert at 11 %")
    app.set_battery(5)
    wait_for(lambda: battery_alert(ui), 5, "the Battery Low alert after the charge fell again")


if __name__ == "__main__":
    runner.main(scenario, "battery")
