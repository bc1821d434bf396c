#!/usr/bin/python3
"""Reads and drives a running program over the AT-SPI bus, as a screen reader does.

Run with Debian's python3 (pyatspi comes from the python3-pyatspi package). The program is found
by its process id on the accessibility bus of the session in DBUS_SESSION_BUS_ADDRESS. Controls
are named by their accessible names. Each command prints what it read, or fails with exit code 1
and a message on stderr.

  atspi_client.py PID tree                       the window and every control: role, name, state
                                                 (the roles that the cases name in words of
                                                 their own, ROLE_WORDS)
  atspi_client.py PID show NAME                  one control as pyatspi prints it, with its
                                                 description, value, states and actions
  atspi_client.py PID expect NAME FIELD VALUE    wait until FIELD (description, value, checked)
                                                 of the control reads VALUE
  atspi_client.py PID action NAME ACTION         run one of the control's actions (Toggle, Press)
  atspi_client.py PID set-value NAME NUMBER      set the control's value through its Value
  atspi_client.py PID announced NAME TEXT -- COMMAND...
                                                 run COMMAND and wait until the program announces
                                                 TEXT for NAME: a description-change event
                                                 whose data is TEXT
"""

import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

import pyatspi  # noqa: E402

TIMEOUT = float(os.environ.get("E2E_TIMEOUT", "20"))


def fail(message):
    print(f"atspi_client: {message}", file=sys.stderr)
    sys.exit(1)


def poll(what, read, accept):
    """Calls read() until accept(result) holds or the time is up; returns the last result."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        try:
            result = read()
        except GLib.Error as error:  # the program is still setting up its accessible objects
            result = error
        if not isinstance(result, GLib.Error) and accept(result):
            return result
        if time.monotonic() > deadline:
            fail(f"{what}: still {result!r} after {TIMEOUT:.0f}s")
        time.sleep(0.1)


def application(pid):
    def read():
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.get_process_id() == pid:
                # Read afresh every time, as the values are what the test is about.
                app.set_cache_mask(Atspi.Cache.NONE)
                return app
        return None

    return poll(f"no application with pid {pid} on the AT-SPI bus", read, lambda a: a is not None)


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def window(pid):
    app = application(pid)
    return poll(
        "no frame in the application",
        lambda: next((c for c in app if c is not None and c.getRole() == pyatspi.ROLE_FRAME), None),
        lambda f: f is not None,
    )


def control(pid, name):
    frame = window(pid)
    return poll(
        f"no control named {name!r}",
        lambda: next((n for n in walk(frame) if n.name == name), None),
        lambda c: c is not None,
    )


# The roles the cases name, by their AT-SPI enumeration: the name that at-spi2-core gives a role
# changes between its releases (a push button is "push button" up to 2.54 and "button" from
# 2.56), its number does not. Other roles are printed as at-spi2-core names them.
ROLE_WORDS = {
    Atspi.Role.FRAME: "frame",
    Atspi.Role.SLIDER: "slider",
    Atspi.Role.CHECK_BOX: "check box",
    Atspi.Role.PUSH_BUTTON: "push button",
}


def role(node):
    value = node.getRole()
    return ROLE_WORDS.get(Atspi.Role(int(value)), f"other: {node.getRoleName()}")


def states(node):
    state = node.getState()
    names = [s for s in ("focused", "checked", "focusable", "enabled") if state.contains(
        getattr(pyatspi, "STATE_" + s.upper()))]
    return ",".join(names)


def value_of(node):
    try:
        value = node.queryValue()
    except NotImplementedError:
        return None
    return value.currentValue


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def field(node, name):
    if name == "description":
        return node.description
    if name == "value":
        value = value_of(node)
        return "" if value is None else f"{value:g}"
    if name == "checked":
        return "true" if node.getState().contains(pyatspi.STATE_CHECKED) else "false"
    fail(f"unknown field {name}")


def command_tree(pid):
    frame = window(pid)
    for node in walk(frame):
        print(f"{role(node)}|{node.name}|{states(node)}")


def command_show(pid, name):
    node = control(pid, name)
    print(node)
    print(f"  description: {node.description!r}")
    value = value_of(node)
    if value is not None:
        v = node.queryValue()
        print(f"  value: {value:g} (from {v.minimumValue:g} to {v.maximumValue:g},"
              f" step {v.minimumIncrement:g})")
    print(f"  states: {states(node)}")
    print(f"  actions: {', '.join(actions(node))}")


def command_expect(pid, name, which, expected):
    node = control(pid, name)
    poll(f"{which} of {name!r} is not {expected!r}", lambda: field(node, which),
         lambda got: got == expected)


def command_action(pid, name, wanted):
    node = control(pid, name)
    names = actions(node)
    if wanted not in names:
        fail(f"{name!r} has no action {wanted!r}, only {names}")
    if not node.queryAction().doAction(names.index(wanted)):
        fail(f"the action {wanted!r} of {name!r} failed")


def command_set_value(pid, name, number):
    node = control(pid, name)
    node.queryValue().currentValue = float(number)


def command_announced(pid, name, text, command):
    node = control(pid, name)
    heard = []

    # What a screen reader speaks is the text the event carries, not the description read back
    # from the object afterwards: Orca takes any_data as the new description.
    def listener(event):
        if event.source is not None and event.source.name == name:
            heard.append(event.any_data if isinstance(event.any_data, str) else repr(event.any_data))

    pyatspi.Registry.registerEventListener(listener, "object:property-change:accessible-description")
    context = GLib.MainContext.default()
    subprocess.run(command, check=True)
    deadline = time.monotonic() + TIMEOUT
    while text not in heard and time.monotonic() < deadline:
        while context.iteration(False):
            pass
        time.sleep(0.05)
    pyatspi.Registry.deregisterEventListener(listener, "object:property-change:accessible-description")
    if text not in heard:
        fail(f"no announcement {text!r} for {name!r}; heard {heard}")


def main(argv):
    if len(argv) < 3:
        fail(__doc__)
    pid, command, args = int(argv[1]), argv[2], argv[3:]
    if command == "tree" and not args:
        command_tree(pid)
    elif command == "show" and len(args) == 1:
        command_show(pid, *args)
    elif command == "expect" and len(args) == 3:
        command_expect(pid, *args)
    elif command == "action" and len(args) == 2:
        command_action(pid, *args)
    elif command == "set-value" and len(args) == 2:
        command_set_value(pid, *args)
    elif command == "announced" and len(args) >= 4 and args[2] == "--":
        command_announced(pid, args[0], args[1], args[3:])
    else:
        fail(__doc__)


if __name__ == "__main__":
    main(sys.argv)
