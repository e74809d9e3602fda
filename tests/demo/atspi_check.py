"""Reads the installer's windows as a screen reader does, through AT-SPI, and walks a plan.

    atspi_check.py --wait-bus
        waits (at most 20 seconds) until the session bus offers the accessibility bus.
    atspi_check.py STEP...
        window=TITLE  waits (at most 20 seconds) for a shown window of the installer whose name
                      ends with TITLE and checks every part of it: each has a role (no unnamed
                      filler, no unknown role) and a name, except separators and empty items
                      of lists, which are content rather than controls
        press=NAME    does the first action (press, toggle) of the part of the current window
                      named NAME

Exit status 0 when every window passed, 1 when a part lacks a role or a name (each is printed),
2 when a window or a part does not appear.
"""

import sys
import time

DEADLINE_SECONDS = 20
APPLICATION = "installer"


def wait_for_bus():
    from gi.repository import Gio, GLib

    connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    deadline = time.monotonic() + DEADLINE_SECONDS
    while time.monotonic() < deadline:
        reply = connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                     "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)), None,
                                     Gio.DBusCallFlags.NONE, 2000, None)
        if reply.unpack()[0]:
            return 0
        time.sleep(0.05)
    print("the accessibility bus did not appear")
    return 2


def main(steps):
    import pyatspi

    desktop = pyatspi.Registry.getDesktop(0)

    def application():
        for candidate in desktop:
            if candidate is not None and candidate.name == APPLICATION:
                return candidate
        return None

    def showing(node):
        return node.getState().contains(pyatspi.STATE_SHOWING)

    def wait_for_window(title):
        deadline = time.monotonic() + DEADLINE_SECONDS
        while time.monotonic() < deadline:
            found = application()
            if found is not None:
                for window in found:
                    if window is not None and window.name.endswith(title) and showing(window):
                        return window
            time.sleep(0.05)
        return None

    def problems(node, path):
        role = node.getRoleName()
        here = f"{path}/{role} '{node.name}'"
        found = []
        if node.getRole() in (pyatspi.ROLE_FILLER, pyatspi.ROLE_UNKNOWN, pyatspi.ROLE_INVALID):
            found.append(f"{here}: no role")
        item = node.getRole() in (pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_TREE_ITEM)
        if not node.name.strip() and node.getRole() != pyatspi.ROLE_SEPARATOR and not item:
            found.append(f"{here}: no name")
        for child in node:
            if child is not None:
                found.extend(problems(child, here))
        return found

    def find(node, name):
        if node.name == name:
            try:
                if node.queryAction().nActions > 0:
                    return node
            except NotImplementedError:
                pass
        for child in node:
            if child is not None:
                hit = find(child, name)
                if hit is not None:
                    return hit
        return None

    failed = False
    window = None
    for step in steps:
        print(step, flush=True)
        kind, _, value = step.partition("=")
        if kind == "window":
            window = wait_for_window(value)
            if window is None:
                print(f"no window '{value}' appeared")
                return 2
            for problem in problems(window, ""):
                print(problem)
                failed = True
        elif kind == "press":
            target = find(window, value) if window is not None else None
            if target is None:
                print(f"nothing named '{value}' to press in '{window.name if window else ''}'")
                return 2
            target.queryAction().doAction(0)
        else:
            print(f"unknown step {step}")
            return 2
    return 1 if failed else 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--wait-bus"]:
        sys.exit(wait_for_bus())
    sys.exit(main(sys.argv[1:]))
