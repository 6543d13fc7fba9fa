"""First start on a clean home: the first-run message, the settings dialog,
then the icon with its tip; the settings land in the settings file, and the
next start goes straight to the tray."""

import os
import time

from bellnote_e2e import runner
from bellnote_e2e.checks import check
from bellnote_e2e.ui import FIRST_RUN_TEXT, Ui


def scenario(s):
    check(not os.path.exists(s.registry_file), "the home is not clean")
    app = s.start_app(wait_tray=False)
    ui = Ui(s, app)

    box = ui.message_box(FIRST_RUN_TEXT, timeout=15)
    check(box.name == "Bellnote", f"the first-run message is titled {box.name!r}")
    check(app.find_tray_icon() is None, "the icon is in the tray before the first-run check ended")
    ui.press(box, "OK")

    dlg = ui.settings_dialog()
    boxes = {n.name: n.checked() for n in dlg.find_all(role="check box")}
    check(len(boxes) == 3 and not any(boxes.values()),
          f"the first-run settings dialog does not show three unchecked boxes: {boxes}")
    threshold = dlg.find(role="text")
    check(threshold is not None and threshold.text() == "10",
          f"the threshold box shows {threshold.text() if threshold else None!r}, not '10'")
    check(app.find_tray_icon() is None, "the icon is in the tray while the first-run dialog is open")
    ui.press(dlg, "&Close this window")

    app.wait_tray_icon()
    check(ui.window(name="Bellnote - Settings") is None, "the settings dialog stayed open")
    check(ui.window(name="Bellnote") is None, "the main window stayed on screen after start-up")
    tip = ui.tooltip()
    check(tip == "Bellnote is ON", f"the icon's tip is {tip!r}")

    values = s.read_registry()
    check(values == {"STARTUP": "0", "SOUND": "0", "BAT_ALRM": "0", "BAT_ALRM_VAL": "10"},
          f"settings written on the first run: {values}")
    check(not os.path.exists(s.autostart_file), "an autostart entry was written although "
                                                "'Start at login' was off")

    # The next start finds the settings and goes straight to the tray.
    app.kill()
    app = s.start_app()
    ui = Ui(s, app)
    time.sleep(0.5)  # a box would come up together with the icon
    check(not ui.windows() or all(w.role == "tool tip" for w in ui.windows()),
          f"the second start shows windows: {ui.windows()}")


if __name__ == "__main__":
    runner.main(scenario, "first_start")
