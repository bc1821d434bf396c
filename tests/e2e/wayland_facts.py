"""What the program's windows are, from its conversation with the compositor as wayland-watch
(tools/wayland_watch.cpp) tells it, one message a line, on standard input:

    wayland_facts.py windows
        one line per window that the compositor has configured and that still stands, in the
        order they were made: "TITLE|WIDTH|HEIGHT|FOCUSED", WIDTH and HEIGHT the window's last
        geometry as the program gave it (its title bar included when it draws its own), FOCUSED
        "focused" for the window that has the keyboard, "-" otherwise.
    wayland_facts.py keyboard-entries TITLE
        how often the compositor gave the keyboard to the first window titled TITLE.
    wayland_facts.py parents
        "CHILD|PARENT" for every parent the program gave a window, by the windows' titles.
    wayland_facts.py offered TITLE
        the sizes the compositor offered the first window titled TITLE, "WIDTHxHEIGHT" one a
        line, in order ("0x0": the window's own choice).
    wayland_facts.py scale
        the scale the compositor last told the program to draw at: the fractional scale where it
        told one (wp_fractional_scale_v1), the output's whole scale otherwise; nothing before it
        told any.

Object numbers are kept per connection and in order, so a number that comes back for a new
object names the new one.
"""

import sys


def unquoted(text):
    if text == "null":
        return None
    body, out, i = text[1:-1], [], 0
    escapes = {"\\": "\\", '"': '"', "t": "\t", "n": "\n"}
    while i < len(body):
        if body[i] == "\\" and i + 1 < len(body):
            if body[i + 1] == "x":
                out.append(chr(int(body[i + 2:i + 4], 16)))
                i += 4
                continue
            out.append(escapes.get(body[i + 1], body[i + 1]))
            i += 2
            continue
        out.append(body[i])
        i += 1
    return "".join(out)


def number(reference):
    """INTERFACE#ID -> ID, "null" -> None."""
    return None if reference == "null" else int(reference.rsplit("#", 1)[1])


class Window:
    def __init__(self, surface, xdg_surface):
        self.surface = surface
        self.xdg_surface = xdg_surface
        self.title = ""
        self.size = None
        self.configured = False
        self.standing = True
        self.keyboard_entries = 0
        self.offered = []


def read(lines):
    surfaces = {}  # (connection, xdg_surface) -> wl_surface
    toplevels = {}  # (connection, xdg_toplevel) -> Window
    order, parents = [], []
    focus = None  # (connection, wl_surface) with the keyboard
    scales = {"fractional": None, "whole": None}
    for line in lines:
        fields = line.rstrip("\n").split("\t")
        if len(fields) < 5:
            continue
        connection, direction, target, message, arguments = (
            fields[1], fields[2], fields[3], fields[4], fields[5:])
        interface = target.rsplit("#", 1)[0]
        this = (connection, number(target))
        request = direction == "request"
        if request and interface == "xdg_wm_base" and message == "get_xdg_surface":
            surfaces[(connection, number(arguments[0]))] = (connection, number(arguments[1]))
        elif request and interface == "xdg_surface" and message == "get_toplevel":
            window = Window(surfaces.get(this), this)
            toplevels[(connection, number(arguments[0]))] = window
            order.append(window)
        elif request and interface == "xdg_toplevel" and this in toplevels:
            window = toplevels[this]
            if message == "set_title":
                window.title = unquoted(arguments[0]) or ""
            elif message == "set_parent" and arguments[0] != "null":
                parents.append((window, toplevels.get((connection, number(arguments[0])))))
            elif message == "destroy":
                window.standing = False
                del toplevels[this]
        elif request and interface == "xdg_surface" and message in (
                "set_window_geometry", "ack_configure"):
            for window in toplevels.values():
                if window.xdg_surface == this:
                    if message == "ack_configure":
                        window.configured = True
                    else:
                        window.size = (int(arguments[2]), int(arguments[3]))
        elif not request and interface == "xdg_toplevel" and message == "configure":
            if this in toplevels:
                toplevels[this].offered.append(f"{arguments[0]}x{arguments[1]}")
        elif not request and interface == "wp_fractional_scale_v1" and message == "preferred_scale":
            scales["fractional"] = int(arguments[0]) / 120
        elif not request and interface == "wl_output" and message == "scale":
            scales["whole"] = int(arguments[0])
        elif not request and interface == "wl_keyboard" and message == "enter":
            focus = (connection, number(arguments[1]))
            for window in toplevels.values():
                if window.surface == focus:
                    window.keyboard_entries += 1
        elif not request and interface == "wl_keyboard" and message == "leave":
            if focus == (connection, number(arguments[1])):
                focus = None
    return order, parents, focus, scales


def first_titled(order, title):
    return next((window for window in order if window.title == title), None)


def main():
    what = sys.argv[1]
    order, parents, focus, scales = read(sys.stdin)
    if what == "windows":
        for window in order:
            if not window.standing or not window.configured:
                continue
            width, height = window.size or (0, 0)
            print("|".join(str(value) for value in (
                window.title, width, height,
                "focused" if focus is not None and window.surface == focus else "-")))
    elif what == "keyboard-entries":
        window = first_titled(order, sys.argv[2])
        print(window.keyboard_entries if window else 0)
    elif what == "parents":
        for child, parent in parents:
            print(f"{child.title}|{parent.title if parent else '?'}")
    elif what == "offered":
        window = first_titled(order, sys.argv[2])
        for size in window.offered if window else []:
            print(size)
    elif what == "scale":
        told = scales["fractional"] if scales["fractional"] is not None else scales["whole"]
        if told is not None:
            print(f"{told:g}")
    else:
        sys.exit(f"wayland_facts.py: no question '{what}'")


main()
