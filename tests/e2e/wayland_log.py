"""The program's windows as its own Wayland protocol log tells them (WAYLAND_DEBUG=1 output on
standard input), for compositors that have no way of their own to list them:

    wayland_log.py windows
        one line per window that the compositor has configured and that still stands, in the
        order they were made: "TITLE|WIDTH|HEIGHT|FOCUSED", WIDTH and HEIGHT the window's last
        geometry as the program gave it (its title bar included when it draws its own), FOCUSED
        "focused" for the window that has the keyboard, "-" otherwise.

The log is read in order, so an object number that comes back for a new object names the new one.
"""

import re
import sys

LINE = re.compile(r"^\[\s*[0-9.]+\]\s+(->\s+)?([a-z_0-9]+)@([0-9]+)\.([a-z_0-9]+)\((.*)\)\s*$")
OBJECT = re.compile(r"(?:new id )?([a-z_0-9]+)@([0-9]+)")


class Window:
    def __init__(self, surface):
        self.surface = surface
        self.title = ""
        self.size = None
        self.configured = False


def main():
    surfaces = {}  # xdg_surface number -> wl_surface number
    toplevels = {}  # xdg_toplevel number -> Window
    order = []
    focus = None  # wl_surface number with the keyboard
    for line in sys.stdin:
        match = LINE.match(line)
        if not match:
            continue
        sent, interface, number, message, arguments = match.groups()
        number = int(number)
        objects = [(name, int(id_)) for name, id_ in OBJECT.findall(arguments)]
        if sent and interface == "xdg_wm_base" and message == "get_xdg_surface":
            surfaces[objects[0][1]] = objects[1][1]
        elif sent and interface == "xdg_surface" and message == "get_toplevel":
            window = Window(surfaces.get(number))
            window.xdg_surface = number
            toplevels[objects[0][1]] = window
            order.append(window)
        elif sent and interface == "xdg_toplevel" and message == "set_title":
            if number in toplevels:
                toplevels[number].title = arguments.strip().strip('"')
        elif sent and interface == "xdg_toplevel" and message == "destroy":
            window = toplevels.pop(number, None)
            if window in order:
                order.remove(window)
        elif sent and interface == "xdg_surface" and message == "set_window_geometry":
            values = [int(value) for value in arguments.split(",")]
            for window in toplevels.values():
                if window.xdg_surface == number:
                    window.size = (values[2], values[3])
        elif sent and interface == "xdg_surface" and message == "ack_configure":
            for window in toplevels.values():
                if window.xdg_surface == number:
                    window.configured = True
        elif not sent and interface == "wl_keyboard" and message == "enter":
            focus = objects[0][1] if objects else None
        elif not sent and interface == "wl_keyboard" and message == "leave":
            if objects and objects[0][1] == focus:
                focus = None
    for window in order:
        if not window.configured:
            continue
        width, height = window.size or (0, 0)
        print("|".join(str(value) for value in (
            window.title, width, height,
            "focused" if focus is not None and window.surface == focus else "-")))


main()
