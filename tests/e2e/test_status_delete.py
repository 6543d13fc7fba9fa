"""The status list shows every entry in file order; deleting one asks first,
Cancel keeps it, OK removes it from the list and from the schedule file."""

import datetime as dt

from bellnote_e2e import runner
from bellnote_e2e.checks import check, wait_for
from bellnote_e2e.schedule import Entry, read_schedule, write_schedule
from bellnote_e2e.settings import configured
from bellnote_e2e.ui import Ui, expected_rows, rows

ENTRIES = [
    Entry(dt.datetime(2031, 3, 7, 14, 5, 0), 0, "Dentist, bring the card", 0),
    Entry(dt.datetime(2030, 1, 2, 9, 0, 0), 2, "Team meeting", 0),
    Entry(dt.datetime(2032, 12, 24, 18, 30, 15), 5, "Light the candles", 0),
]


def scenario(s):
    configured(s)
    write_schedule(s.schedule_file, ENTRIES)
    app = s.start_app()
    ui = Ui(s, app)

    ui.choose("&Display Status")
    win = ui.wait_window(name="Bellnote", pred=lambda w: w.find(role="table") is not None,
                         what="the status list")
    check("Display Bellnote Status" in ui.texts(win), f"the status list reads {ui.texts(win)}")
    grid = win.find(role="table")
    check(rows(grid) == expected_rows(ENTRIES), f"the status list shows {rows(grid)}")

    def delete_row(row, answer):
        cell = grid.table_cell(row, 2)
        s.x.click(*cell.centre())
        wait_for(lambda: grid.table_cell(row, 2).has("SELECTED"), 5, f"row {row + 1} selected")
        s.x.click(*grid.table_cell(row, 2).centre(), button=3)
        menu = ui.wait_window(pred=lambda w: w.find(role="menu item", name="Delete Bellnote")
                              is not None, what="the grid's pop-up menu")
        s.x.click(*menu.find(role="menu item", name="Delete Bellnote").centre())
        box = ui.message_box(contains="Delete Bellnote with message")
        text = ui.box_text(box).replace("\r\n", "\n")
        check(text == f"Delete Bellnote with message \n{ENTRIES[row].text}",
              f"the confirmation reads {text!r}")
        check(box.name == "Bellnote", f"the confirmation is titled {box.name!r}")
        ui.press(box, answer)
        wait_for(lambda: ui.window(pred=lambda w: w.role in ("alert", "dialog")) is None, 5,
                 "the confirmation to close")

    delete_row(1, "Cancel")
    check(rows(grid) == expected_rows(ENTRIES), f"after Cancel the list shows {rows(grid)}")
    check(read_schedule(s.schedule_file) == ENTRIES, "Cancel changed the schedule file")

    delete_row(1, "OK")
    left = [ENTRIES[0], ENTRIES[2]]
    wait_for(lambda: rows(grid) == expected_rows(left), 5,
             f"the list without the deleted entry (shows {rows(grid)})")
    entries = read_schedule(s.schedule_file)
    check(entries == left, f"after the deletion the schedule file holds {entries}")


if __name__ == "__main__":
    runner.main(scenario, "status_delete")
