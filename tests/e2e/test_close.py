"""Closing from the tray menu: Ok keeps Bellnote running, Cancel removes the
icon and ends the process."""

from bellnote_e2e import runner
from bellnote_e2e.checks import check, wait_for
from bellnote_e2e.settings import configured
from bellnote_e2e.ui import Ui

CLOSE_TEXT = ("If you close Bellnote Now, It will not be able to alert you for this current "
              "session !\nPress Ok button to continue with Bellnote \nPress Cancel to Close Bellnote")


def scenario(s):
    configured(s)
    app = s.start_app()
    ui = Ui(s, app)

    ui.choose("&Close Bellnote")
    box = ui.message_box(contains="If you close Bellnote Now")
    text = ui.box_text(box).replace("\r\n", "\n")
    check(text == CLOSE_TEXT, f"the close confirmation reads {text!r}")
    check(box.name == "Bellnote", f"the close confirmation is titled {box.name!r}")
    ui.press(box, "OK")
    wait_for(lambda: ui.window(pred=lambda w: w.role in ("alert", "dialog")) is None, 5,
             "the confirmation to close")
    check(app.running() and app.find_tray_icon() is not None,
          "OK in the close confirmation did not keep Bellnote in the tray")

    ui.choose("&Close Bellnote")
    box = ui.message_box(contains="If you close Bellnote Now")
    ui.press(box, "Cancel")
    wait_for(lambda: app.find_tray_icon() is None, 5, "the icon to leave the tray")
    app.wait_ended(timeout=5)


if __name__ == "__main__":
    runner.main(scenario, "close")
