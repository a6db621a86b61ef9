#!/bin/sh
# The program on Wayland (weston without a screen, Qt's wayland platform).
# Weston takes no keys from a test, so the program is driven through its
# menus over the accessibility bus. A first run opens three glossaries and
# exits; the second restores that desktop, saves the active glossary (whose
# LF line ends the save makes CR LF) and exits; the glossaries and the
# settings file are checked, the windows' places in the main window
# included, which come back as they were read.
if [ -z "${MIREXA_E2E_SESSION:-}" ]; then
  if ! command -v dbus-run-session >/dev/null 2>&1 || [ ! -x /usr/libexec/at-spi-bus-launcher ] ||
    ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
    echo "skipped: dbus, at-spi2-core or python3-pyatspi is not installed" >&2
    exit 77
  fi
  runtime=$(mktemp -d "${TMPDIR:-/tmp}/mirexa-wl.XXXXXX")
  chmod 700 "$runtime"
  MIREXA_E2E_SESSION=1 XDG_RUNTIME_DIR=$runtime dbus-run-session -- sh "$0" "$@"
  code=$?
  rm -rf "$runtime"
  exit $code
fi
. "$(dirname "$0")/lib.sh"

e2e_require weston
if ! find /usr/lib -path '*qt6/plugins/platforms/libqwayland-generic.so' 2>/dev/null | grep -q .; then
  e2e_log "skipped: Qt's wayland platform (Debian's qt6-wayland) is not installed"
  exit $E2E_SKIP
fi

mkdir -p "$E2E_DIR/runtime"
chmod 700 "$E2E_DIR/runtime"
socket=wayland-mirexa
XDG_RUNTIME_DIR="$E2E_DIR/runtime" weston --backend=headless-backend.so --socket="$socket" \
  --width=1024 --height=768 >"$E2E_DIR/weston.log" 2>&1 &
E2E_PIDS="$E2E_PIDS $!"
e2e_wait "weston's socket" test -S "$E2E_DIR/runtime/$socket"

printf ' ONE     ENTRY\r\n' >"$E2E_DIR/one.mrx"
printf ' TWO     ENTRY\r\n' >"$E2E_DIR/two.mrx"
printf ' THREE   ENTRY\n ZED     LAST\n' >"$E2E_DIR/three.mrx"

# Chooses menu items by name, in order, through AT-SPI.
choose() {
  /usr/bin/python3 - "$@" <<'PY' || e2e_fail "choosing $*"
import sys, time
import pyatspi

def find(node, name, depth=0):
    if node.getRole() == pyatspi.ROLE_MENU_ITEM and node.name == name:
        return node
    if depth < 8:
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            found = child is not None and find(child, name, depth + 1)
            if found:
                return found
    return None

for name in sys.argv[1:]:
    deadline = time.time() + 15
    item = None
    while item is None and time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name.lower() == "mirexa":
                try:
                    item = find(app, name)
                except Exception:
                    item = None
        if item is None or not item.getState().contains(pyatspi.STATE_ENABLED):
            item = None
            time.sleep(0.2)
    if item is None:
        sys.exit("no enabled menu item " + name)
    item.queryAction().doAction(0)
    time.sleep(0.3)
PY
}

start_on_wayland() {
  e2e_start_program QT_QPA_PLATFORM=wayland "WAYLAND_DISPLAY=$E2E_DIR/runtime/$socket" \
    "DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
}

settings="$E2E_DIR/settings/MIREXA.SET"
start_on_wayland -- "$E2E_DIR/one.mrx" "$E2E_DIR/two.mrx" "$E2E_DIR/three.mrx"
choose "Tile Vertical" "Exit"
e2e_wait_exit
grep -q 'wayland' "$E2E_DIR/program.log" && e2e_log "$(cat "$E2E_DIR/program.log")"
first=$(e2e_settings_windows "$settings")
e2e_log "written by the first run: $first"
for name in one two three; do
  grep -aq "$E2E_DIR/$name.mrx" "$settings" || e2e_fail "$name.mrx is not in the settings file"
done

start_on_wayland
choose "Save" "Exit"
e2e_wait_exit
second=$(e2e_settings_windows "$settings")
e2e_log "written by the second run: $second"
[ "$second" = "$first" ] || e2e_fail "the restored desktop came back as $second, not $first"
# Tiled side by side: the windows' places are not all 0,0.
[ "$(echo "$first" | awk '$3 > 0' | grep -c .)" -ge 2 ] || e2e_fail "places lost: $first"

e2e_expect_bytes "$E2E_DIR/three.mrx" ' THREE   ENTRY\r\n ZED     LAST\r\n'
e2e_expect_bytes "$E2E_DIR/one.mrx" ' ONE     ENTRY\r\n'
e2e_expect_bytes "$E2E_DIR/two.mrx" ' TWO     ENTRY\r\n'
