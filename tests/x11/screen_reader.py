#!/usr/bin/env python3
"""A screen reader's view of the real window, through AT-SPI.

Run by tests/x11/screen_reader.sh inside a D-Bus session of its own, with the
accessibility bus up and the program started with its window shown. Reads the names
of the window's controls, types 12+5 with xdotool and waits for the answer's change
to 17.00 as an event, then types a text that is not used and reads the mark's text
as the descriptions of the input and the answer, and waits for a notice's alert.
Prints what failed and exits 1, or says what it heard and exits 0.
"""
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

TITLE = "Calculator by Quor-9.0"


def pump(seconds, until=lambda: False):
    """Runs the event loop for up to `seconds`, or until `until()` holds."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end and not until():
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)
    return until()


def find_window():
    desktop = Atspi.get_desktop(0)
    for _ in range(100):
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is None:
                continue
            for j in range(app.get_child_count()):
                frame = app.get_child_at_index(j)
                if frame is not None and frame.get_name() == TITLE:
                    return frame
        time.sleep(0.1)
    return None


def controls(node):
    """Every object under node that a person meets: the ones with a role of a control."""
    wanted = {Atspi.Role.ENTRY, Atspi.Role.TEXT, Atspi.Role.PUSH_BUTTON, Atspi.Role.LABEL, Atspi.Role.STATIC}
    found = []
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        if child.get_role() in wanted:
            found.append(child)
        found.extend(controls(child))
    return found


def by_name(window, name):
    for c in controls(window):
        if c.get_name() == name:
            return c
    return None


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def main():
    failures = []
    window = find_window()
    if window is None:
        print("screen_reader: the window is not on the accessibility bus", file=sys.stderr)
        return 1

    names = sorted(c.get_name() for c in controls(window) if c.get_name())
    for wanted in ["Input", "Answer", "Clear/Save (Ctrl+Enter)", "Clear (Ctrl+L)", "Degrees", "Fixed-2"]:
        if wanted not in names:
            failures.append(f"no control named '{wanted}' (names: {names})")

    heard = []  # (event type, source name, text)

    def on_event(event):
        try:
            name = event.source.get_name()
        except GLib.Error:
            name = "?"
        detail = event.any_data if isinstance(event.any_data, str) else ""
        heard.append((event.type, name, detail))

    listener = Atspi.EventListener.new(on_event)
    for kind in ["object:text-changed:insert", "object:property-change:accessible-value",
                 "object:property-change:accessible-description", "object:state-changed:showing",
                 "window:create", "window:activate", "object:announcement"]:
        listener.register(kind)
    pump(0.5)

    x_window = subprocess.run(["xdotool", "search", "--name", f"^{TITLE}$"], capture_output=True,
                              text=True).stdout.split()
    if not x_window:
        print("screen_reader: no X window titled " + TITLE, file=sys.stderr)
        return 1
    xdotool("windowfocus", "--sync", x_window[0])
    time.sleep(0.3)
    xdotool("type", "--delay", "80", "12+5")

    def answer_said(text):
        return lambda: any(t == "object:text-changed:insert" and n == "Answer" and d == text for t, n, d in heard)

    if not pump(5, answer_said("17.00")):
        failures.append(f"no change of the answer to 17.00 was heard (heard: {heard})")
    if by_name(window, "Term 1 of 1") is None:
        failures.append("the popped 12 is not named 'Term 1 of 1'")

    # A decimal comma is not used as written: the input and the answer are marked.
    xdotool("type", "--delay", "80", ",5")
    pump(1.5)
    input_box, answer = by_name(window, "Input"), by_name(window, "Answer")
    input_description = input_box.get_description() if input_box else ""
    answer_description = answer.get_description() if answer else ""
    if not input_description:
        failures.append("the marked input has no description")
    if not answer_description:
        failures.append("the marked answer has no description")

    for _ in ",5":
        xdotool("key", "BackSpace")
    heard.clear()
    xdotool("type", "--delay", "80", "+asin2")
    alerted = lambda: any(n == "Inverse sine Error" or (t.startswith("window:") and "Error" in n)  # noqa: E731
                          for t, n, d in heard)
    if not pump(5, alerted):
        failures.append(f"the notice was not announced (heard: {heard})")
    alert = next(((t, n) for t, n, d in heard if "Error" in n), None)

    if failures:
        for f in failures:
            print("screen_reader: " + f, file=sys.stderr)
        return 1
    print("screen_reader: names " + ", ".join(names))
    print("screen_reader: heard the answer change to 17.00, and the 12 is 'Term 1 of 1'")
    print(f"screen_reader: the marked input says '{input_description}'")
    print(f"screen_reader: the marked answer says '{answer_description}'")
    print(f"screen_reader: the notice came as {alert[0]} of '{alert[1]}'")
    return 0


if __name__ == "__main__":
    sys.exit(main())
