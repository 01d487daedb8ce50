#!/usr/bin/python3
# Does one AT-SPI action on an element of another process, as a screen reader would: finds the
# element by its accessible name in the application of that process and runs the named action.
#
#   vexlo-atspi-action --pid PID --name NAME [--action Press] [--timeout SECONDS]
#
# Prints the element's role and the result of the action; exit 1 when the element or the action
# is missing or the action reports failure.
import argparse
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find(accessible, name, depth=0):
    if accessible is None or depth > 40:
        return None
    try:
        if accessible.get_name() == name:
            return accessible
        count = accessible.get_child_count()
    except gi.repository.GLib.Error:
        return None
    for index in range(count):
        found = find(accessible.get_child_at_index(index), name, depth + 1)
        if found is not None:
            return found
    return None


def application(pid):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        candidate = desktop.get_child_at_index(index)
        try:
            if candidate is not None and candidate.get_process_id() == pid:
                return candidate
        except gi.repository.GLib.Error:
            continue
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--name", required=True)
    parser.add_argument("--action", default="Press")
    parser.add_argument("--timeout", type=float, default=10)
    options = parser.parse_args()

    deadline = time.monotonic() + options.timeout
    element = None
    while element is None and time.monotonic() < deadline:
        app = application(options.pid)
        element = find(app, options.name) if app is not None else None
        if element is None:
            time.sleep(0.1)
    if element is None:
        print("no element named %r in process %d" % (options.name, options.pid))
        return 1

    try:
        names = [element.get_action_name(i) for i in range(element.get_n_actions())]
    except gi.repository.GLib.Error:
        names = []
    if options.action not in names:
        print("%s %r has no action %r (actions: %s)"
              % (element.get_role_name(), options.name, options.action, ", ".join(names)))
        return 1
    done = element.do_action(names.index(options.action))
    print("%s %s %s" % (element.get_role_name(), options.action, "done" if done else "refused"))
    return 0 if done else 1


if __name__ == "__main__":
    sys.exit(main())
