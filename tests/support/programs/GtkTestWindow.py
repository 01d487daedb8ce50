#!/usr/bin/python3
# A GTK 3 counterpart of vexlo-test-window: one window with a text entry, reachable over AT-SPI.
# GTK counts accessible text offsets in characters (code points), Qt in UTF-16 units.
#
#   vexlo-gtk-test-window [--title T] [--text T] [--select START,LENGTH] [--report FILE] [--state FILE]
#
# Offsets of --select are in characters. Prints "READY" once the entry has the focus; --report and
# --state mirror the text (and, as JSON, the caret in UTF-16 units and the selected text).
import argparse
import json
import os
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402


def utf16_length(text):
    return len(text.encode("utf-16-le")) // 2


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--title", default="Vexlo GTK Test Window")
    parser.add_argument("--text", default="")
    parser.add_argument("--select")
    parser.add_argument("--report")
    parser.add_argument("--state")
    options = parser.parse_args()

    window = Gtk.Window(title=options.title)
    window.set_default_size(420, 80)
    entry = Gtk.Entry()
    entry.set_text(options.text)
    entry.get_accessible().set_name("field")
    window.add(entry)
    window.connect("destroy", Gtk.main_quit)

    def write(path, data):
        temporary = path + ".part"
        with open(temporary, "wb") as file:
            file.write(data)
        os.replace(temporary, path)

    def report(*_):
        text = entry.get_text()
        if options.report:
            write(options.report, text.encode("utf-8"))
        if options.state:
            bounds = entry.get_selection_bounds()
            selected = text[bounds[0]:bounds[1]] if bounds else ""
            cursor = utf16_length(text[: entry.get_position()])
            write(options.state, json.dumps({"text": text, "cursor": cursor, "selectedText": selected}).encode("utf-8"))
        return False

    entry.connect("changed", report)
    entry.connect("notify::cursor-position", report)
    entry.connect("notify::selection-bound", report)
    window.show_all()
    entry.grab_focus()

    def ready():
        window.present()
        entry.grab_focus()
        if options.select:
            start, length = (int(part) for part in options.select.split(","))
            entry.select_region(start, start + length)
        report()
        print("READY", flush=True)
        return False

    GLib.timeout_add(300, ready)
    Gtk.main()


if __name__ == "__main__":
    sys.exit(main())
