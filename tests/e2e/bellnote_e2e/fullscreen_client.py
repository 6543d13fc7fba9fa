"""A window that goes full-screen as soon as it shows, and so takes the
focus: a GTK 3 client, which runs on Wayland as on X11 (GDK_BACKEND).

usage: fullscreen_client.py TITLE
"""

import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402


def main():
    window = Gtk.Window(title=sys.argv[1])
    window.add(Gtk.Label(label="A window gone full-screen"))
    window.connect("destroy", Gtk.main_quit)
    window.fullscreen()
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
