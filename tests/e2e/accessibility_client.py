# A screen reader's view of the running program, through AT-SPI: walks the
# accessible tree, presses keys with xdotool and listens for focus events.
#
#   accessibility_client.py GLOSSARY ENTRY...
#
# The program shows GLOSSARY (whose entries, shown as the list shows them,
# are ENTRY...) in the active window with the focus on its first row.
# Prints what it saw; exits 1 with the reason at the first fault.
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TIMEOUT = 15


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def note(message):
    print(message, file=sys.stderr)


def wait_for(what, find):
    deadline = time.time() + TIMEOUT
    while time.time() < deadline:
        try:
            found = find()
        except Exception:  # the tree changed under the walk: look again
            found = None
        if found:
            return found
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)


def walk(node, depth=0):
    yield node
    if depth > 12:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def spoken(text):
    return " ".join(text.split())


def program():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name.lower() == "mirexa":
            return app
    return None


def lists_named(app, name):
    return [n for n in walk(app) if n.getRole() == pyatspi.ROLE_LIST and n.name == name]


def check_menus(app):
    items = [n for n in walk(app) if n.getRole() == pyatspi.ROLE_MENU_ITEM]
    names = [n.name for n in items]
    with_keys = [n for n in names if "\t" in n]
    if with_keys:
        fail("menu items named with their key text: %r" % with_keys)
    for name, binding in (("Open...", "F3"), ("Add", "Ins"), ("Change", "Return")):
        item = next((n for n in items if n.name == name), None)
        if item is None:
            fail("no menu item named %r among %r" % (name, names))
        bound = item.queryAction().getKeyBinding(0)
        if binding not in bound:
            fail("menu item %r: key binding %r, expected it to hold %r" % (name, bound, binding))
    note("menu items: %d, e.g. %r" % (len(items), names[:6]))


def check_list(app, glossary, entries):
    found = wait_for("a list named " + glossary, lambda: lists_named(app, glossary))
    rows = [spoken(n.name) for n in children(found[0])]
    if rows != [spoken(e) for e in entries]:
        fail("entries of the list %s: %r, expected %r" % (glossary, rows, entries))
    note("list %r: %r" % (glossary, rows))
    return found[0]


def check_focus_moves(entries):
    # Down in the list: the focus event names the new current entry.
    expected = spoken(entries[1])
    seen = []

    def on_event(event):
        name = spoken(event.source.name or "")
        seen.append(name)
        if name == expected:
            pyatspi.Registry.stop()

    def press():
        key("Down")
        return False

    def give_up():
        pyatspi.Registry.stop()
        return False

    pyatspi.Registry.registerEventListener(on_event, "focus:", "object:state-changed:focused")
    GLib.timeout_add(300, press)
    GLib.timeout_add(TIMEOUT * 1000, give_up)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(on_event, "focus:", "object:state-changed:focused")
    if expected not in seen:
        fail("after Down, focus events named %r, expected %r" % (seen, expected))
    note("focus after Down: %r" % expected)


def check_filter_bar(app, glossary, total):
    key("ctrl+l")
    subprocess.run(["xdotool", "type", "--delay", "50", "t"], check=True)

    def bar():
        window = lists_named(app, glossary)[0].parent
        found = [c for c in children(window) if c.name == "Filter bar"]
        if not found or not found[0].getState().contains(pyatspi.STATE_SHOWING):
            return None
        return window, found[0]

    window, filter_bar = wait_for("the filter bar in the window of " + glossary, bar)
    if window.name != glossary:
        fail("the document window is named %r, expected %r" % (window.name, glossary))
    parts = children(filter_bar)
    text = next((p for p in parts if p.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)), None)
    box = next((p for p in parts if p.getRole() == pyatspi.ROLE_CHECK_BOX), None)
    label = next((p for p in parts if p.getRole() == pyatspi.ROLE_LABEL), None)
    if text is None or box is None or label is None:
        fail("filter bar children: %r" % [(p.getRoleName(), p.name) for p in parts])
    typed = text.queryText().getText(0, -1)
    if text.name != "Filter" or typed.lower() != "t":
        fail("filter text field %r holding %r" % (text.name, typed))
    if box.name.replace("&", "") != "Repeated keys":
        fail("check box named %r" % box.name)
    count = wait_for("the count", lambda: re.fullmatch(r"\d+ of %d" % total, label.name) and label)
    note("filter bar: text %r %r, check box %r, count %r" % (text.name, typed, box.name, count.name))
    key("Escape")


def check_add_dialog(app):
    key("Insert")

    def dialog():
        return next(
            (n for n in walk(app) if n.getRole() == pyatspi.ROLE_DIALOG and n.name == "Add"), None
        )

    add = wait_for("the Add dialog", dialog)
    fields = [
        n.name for n in walk(add) if n.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)
    ]
    if fields != ["Key", "Description"]:
        fail("fields of the Add dialog: %r" % fields)
    note("Add dialog fields: %r" % fields)
    key("Escape")
    wait_for("the Add dialog to close", lambda: dialog() is None)


def check_untitled(app):
    key("alt+f")
    time.sleep(0.3)
    key("n")
    found = wait_for("a list named Untitled", lambda: lists_named(app, "Untitled"))
    if found[0].parent.name != "Untitled":
        fail("the untitled document window is named %r" % found[0].parent.name)
    names = sorted({n.name for n in walk(app) if n.getRole() == pyatspi.ROLE_LIST})
    note("lists: %r" % names)


def main():
    glossary = sys.argv[1]
    entries = sys.argv[2:]
    app = wait_for("the program on the accessibility bus", program)
    check_list(app, glossary, entries)
    check_focus_moves(entries)
    check_filter_bar(app, glossary, len(entries))
    check_add_dialog(app)
    check_untitled(app)
    check_menus(app)


main()
