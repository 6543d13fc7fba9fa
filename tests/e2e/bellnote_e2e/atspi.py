"""What a person sees of a program, read through AT-SPI: windows, their
controls, texts and places on screen. Import only after the session's DISPLAY
and DBUS_SESSION_BUS_ADDRESS are in os.environ (Session.atspi does)."""

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from .checks import Failure, check, wait_for  # noqa: E402

# Pop-up windows (menus, the lists of drop-down boxes) are not children of
# their application in the tree; they announce themselves when they show.
_popups = []


def _on_showing(event):
    try:
        if event.detail1 == 1 and event.source is not None \
                and all(p is not event.source for p in _popups):
            _popups.append(event.source)
    except Exception:  # an object gone before its event arrived
        pass


_listener = Atspi.EventListener.new(_on_showing)
_listener.register("object:state-changed:showing")


def pump():
    """Delivers the events that have arrived."""
    ctx = GLib.MainContext.default()
    while ctx.pending():
        ctx.iteration(False)


def popups(pid):
    pump()
    out = []
    for acc in list(_popups):
        try:
            if acc.get_process_id() != pid:
                continue
            node = Node(acc)
            if node.showing():
                out.append(node)
        except Exception:
            _popups.remove(acc)
    return out

TOP_LEVEL_ROLES = {"frame", "dialog", "window", "alert", "popup menu", "tool tip",
                   "file chooser", "menu"}


def application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            app.clear_cache()
            return app
    return None


class Node:
    """A snapshot-free handle on one accessible object."""

    def __init__(self, acc):
        self.acc = acc

    @property
    def role(self):
        return self.acc.get_role_name()

    @property
    def name(self):
        return self.acc.get_name() or ""

    @property
    def description(self):
        return self.acc.get_description() or ""

    def children(self):
        out = []
        for i in range(self.acc.get_child_count()):
            c = self.acc.get_child_at_index(i)
            if c is not None:
                out.append(Node(c))
        return out

    def walk(self):
        yield self
        for c in self.children():
            yield from c.walk()

    def find_all(self, role=None, name=None, showing=True, pred=None):
        out = []
        for n in self.walk():
            if n.acc is self.acc:
                continue
            if role is not None and n.role != role:
                continue
            if name is not None and n.name != name:
                continue
            if showing and not n.showing():
                continue
            if pred is not None and not pred(n):
                continue
            out.append(n)
        return out

    def find(self, role=None, name=None, showing=True, pred=None):
        found = self.find_all(role, name, showing, pred)
        return found[0] if found else None

    def states(self):
        return self.acc.get_state_set()

    def has(self, state):
        return self.states().contains(getattr(Atspi.StateType, state))

    def showing(self):
        return self.has("SHOWING") and self.has("VISIBLE")

    def checked(self):
        return self.has("CHECKED")

    def extents(self):
        r = self.acc.get_extents(Atspi.CoordType.SCREEN)
        return r.x, r.y, r.width, r.height

    def centre(self):
        x, y, w, h = self.extents()
        if w <= 0 or h <= 0:
            raise Failure(f"{self} has no place on screen")
        return x + w // 2, y + h // 2

    def text(self):
        iface = self.acc.get_text_iface()
        if iface is None:
            return self.name
        return Atspi.Text.get_text(self.acc, 0, Atspi.Text.get_character_count(self.acc))

    def value(self):
        return Atspi.Value.get_current_value(self.acc)

    def table_cell(self, row, column):
        cell = Atspi.Table.get_accessible_at(self.acc, row, column)
        return Node(cell) if cell is not None else None

    def table_size(self):
        return Atspi.Table.get_n_rows(self.acc), Atspi.Table.get_n_columns(self.acc)

    def actions(self):
        iface = self.acc.get_action_iface()
        if iface is None:
            return []
        return [Atspi.Action.get_action_name(self.acc, i)
                for i in range(Atspi.Action.get_n_actions(self.acc))]

    def key_binding(self, index=0):
        return Atspi.Action.get_key_binding(self.acc, index)

    def __repr__(self):
        return f"<{self.role} {self.name!r}>"

    def dump(self, indent=0):
        lines = [" " * indent + f"{self.role} {self.name!r}"
                 + ("" if self.showing() else " (hidden)")]
        for c in self.children():
            lines.append(c.dump(indent + 2))
        return "\n".join(lines)


def app_node(pid):
    app = application(pid)
    return Node(app) if app is not None else None


def windows(pid):
    """The program's top-level windows that are on screen, pop-ups last."""
    app = app_node(pid)
    if app is None:
        return []
    return [w for w in app.children() if w.showing()] + popups(pid)


def window(pid, name=None, role=None, pred=None):
    for w in windows(pid):
        if (name is None or w.name == name) and (role is None or w.role == role) \
                and (pred is None or pred(w)):
            return w
    return None


def wait_window(pid, name=None, role=None, timeout=10, pred=None, what=None):
    return wait_for(lambda: window(pid, name, role, pred), timeout,
                    what or f"the window {name!r}")


def wait_no_window(pid, name=None, role=None, timeout=10, pred=None, what=None):
    wait_for(lambda: window(pid, name, role, pred) is None, timeout,
             what or f"the window {name!r} to go")


def window_texts(w):
    """All label and text contents of a window, in tree order."""
    out = []
    for n in w.walk():
        if n.role in ("label", "text", "static", "paragraph"):
            t = n.text()
            if t:
                out.append(t)
    return out


def dump_app(pid):
    app = app_node(pid)
    return app.dump() if app else f"(no accessible application for pid {pid})"


def press(node, action="Press"):
    """Does a control's accessible action: no pointer or keyboard needed, so it
    works on a native Wayland display too."""
    names = node.actions()
    check(action in names, f"{node} has no action {action!r}: {names}")
    Atspi.Action.do_action(node.acc, names.index(action))
