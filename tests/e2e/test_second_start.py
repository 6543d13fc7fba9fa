"""One running copy per application folder. Two copies started together (an
autostart and a start by hand): one runs with its icon in the tray, the other
ends with status 0, with no icon and before the first-run check — after
"Bellnote is already running." while the running copy cannot answer yet, or
handing over to it, which then shows the tray menu's choices in a window. A
later start always hands over. A copy that was killed leaves its lock behind;
the next start takes it over."""

import os
import time

from bellnote_e2e import runner
from bellnote_e2e.app import App
from bellnote_e2e.checks import check, wait_for
from bellnote_e2e.locks import lock_file
from bellnote_e2e.settings import configured
from bellnote_e2e.second_start import check_handover, check_refusal, choices_window, running_box
from bellnote_e2e.ui import FIRST_RUN_TEXT, Ui

def lock_files(s):
    """The folder's lock file, where there is one; the runtime folder the
    session names holds none."""
    check(not [n for n in os.listdir(s.runtime) if n.startswith("Bellnote-")],
          f"Bellnote files in the session's runtime folder: {os.listdir(s.runtime)}")
    path = lock_file(s.files_dir)
    return [path] if os.path.exists(path) else []


def lock_owner(path):
    with open(path) as f:
        return int(f.readline())


def scenario(s):
    configured(s)
    first, second = s.start_apps(2)
    uis = {first: Ui(s, first), second: Ui(s, second)}
    had_icon = set()

    def settled():
        for app in (first, second):
            if app.find_tray_icon() is not None:
                had_icon.add(app)
        for winner, loser in ((first, second), (second, first)):
            if winner in had_icon and running_box(uis[loser]) is not None:
                return winner, loser
        return None
    def handed_over():
        for winner, loser in ((first, second), (second, first)):
            if not loser.running() and winner.find_tray_icon() is not None:
                return winner, loser
        return None

    winner, loser = wait_for(lambda: settled() or handed_over(), 20,
                             "one copy in the tray and the other's box or end")
    check(loser not in had_icon, "both copies had an icon in the tray")
    print(f"copy {'1' if winner is first else '2'} of 2 won the folder")
    if loser.running():
        print("the other copy came before the winner listened: it says so")
        check_refusal(s, loser, uis[loser])
    else:
        print("the other copy handed over")
        check_handover(s, loser, uis[loser], uis[winner])
        s.x.key("Escape")
        wait_for(lambda: choices_window(uis[winner]) is None, 5, "Escape to put the choices away")

    time.sleep(1.5)  # a copy that went on running would be in the tray by now
    check(winner.running(), "the running copy ended")
    check(winner.find_tray_icon() is not None, "the running copy's icon left the tray")
    check(not loser.running() and loser.find_tray_icon() is None,
          "the refused copy is still there")
    mine = [w for w in uis[winner].windows()
            if w.role != "tool tip" and not (w.name == "Bellnote" and w.find_all(role="push button"))]
    check(not mine, f"the running copy shows windows: {mine}")
    locks = lock_files(s)
    check(len(locks) == 1 and lock_owner(locks[0]) == winner.pid,
          f"lock files: {locks}")

    # Without settings a start would begin with the first-run message; a
    # refused copy never gets that far, and writes no settings.
    os.remove(s.registry_file)
    third = App(s)
    third_ui = Ui(s, third)
    check_handover(s, third, third_ui, uis[winner])
    check(third_ui.window(pred=lambda w: FIRST_RUN_TEXT in third_ui.texts(w)) is None,
          "the copy that handed over showed the first-run message")
    check(not os.path.exists(s.registry_file), "the refused copy wrote settings")
    configured(s)

    # Killed, the running copy leaves its lock file; the next start takes it over.
    dead = winner.pid
    winner.kill()
    check([lock_owner(p) for p in lock_files(s)] == [dead],
          f"lock files after the kill: {lock_files(s)}")
    app = s.start_app()
    ui = Ui(s, app)
    time.sleep(1.0)  # a box would come up together with the icon
    check(running_box(ui) is None, "a start after a killed copy was refused")
    check(app.running() and app.find_tray_icon() is not None, "the new copy is not in the tray")
    check([lock_owner(p) for p in lock_files(s)] == [app.pid],
          f"lock files after the new start: {lock_files(s)}")


if __name__ == "__main__":
    runner.main(scenario, "second_start")
