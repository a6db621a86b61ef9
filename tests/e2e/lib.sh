# Shared helpers for the end-to-end tests: a private X server with a window
# manager, the program started in a temporary directory, and waits for
# conditions (a window title, a file) instead of fixed sleeps.
#
# A test script sources this file with the program's path as $1, calls
# e2e_start_display, then drives the program with xdotool. Everything it
# starts is stopped again by process id when the script ends.

set -u

E2E_PROGRAM=${1:?path to the mirexa executable}
case $E2E_PROGRAM in
  /*) ;;
  *) E2E_PROGRAM=$PWD/$E2E_PROGRAM ;;
esac
E2E_TIMEOUT=${E2E_TIMEOUT:-15}
E2E_PIDS=""
E2E_FAILED=0
E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/mirexa-e2e.XXXXXX")

# Exit code that ctest reports as "skipped".
E2E_SKIP=77

e2e_log() { printf '%s\n' "$*" >&2; }

e2e_cleanup() {
  for pid in $E2E_PIDS; do kill "$pid" 2>/dev/null; done
  for pid in $E2E_PIDS; do wait "$pid" 2>/dev/null; done
  if [ "$E2E_FAILED" -ne 0 ]; then
    # Marked, so that the check of the temporary directory passes over it.
    : >"$E2E_DIR/kept-for-inspection"
    e2e_log "kept for inspection: $E2E_DIR"
  else
    rm -rf "$E2E_DIR"
  fi
}
trap e2e_cleanup EXIT

e2e_fail() {
  E2E_FAILED=1
  e2e_log "FAIL: $*"
  if [ -n "${DISPLAY:-}" ] && command -v import >/dev/null 2>&1; then
    import -window root "$E2E_DIR/failure.png" 2>/dev/null && e2e_log "screenshot: $E2E_DIR/failure.png"
  fi
  if [ -n "${DISPLAY:-}" ]; then
    e2e_log "windows: $(xdotool search --name '.' getwindowname %@ 2>/dev/null | sort -u | tr '\n' '|')"
  fi
  exit 1
}

# Polls a shell condition until it holds or the time is up.
e2e_wait() {
  what=$1
  shift
  deadline=$(($(date +%s) + E2E_TIMEOUT))
  while ! "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || e2e_fail "timed out waiting for $what"
    sleep 0.05
  done
}

# Polls a shell condition until it holds (true) or the time is up (false).
e2e_poll() {
  deadline=$(($(date +%s) + E2E_TIMEOUT))
  while ! "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

e2e_require() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      e2e_log "skipped: $tool is not installed"
      exit $E2E_SKIP
    fi
  done
}

e2e_wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Starts Xvfb on a free display (Xvfb picks it and reports its number, so
# tests running side by side never race for one) and openbox on it, and
# waits until the window manager manages the screen: without one the
# program's window never becomes active and its shortcuts do not fire.
# E2E_SCREEN sets the screen (WIDTHxHEIGHTxDEPTH, 1024x768x24 unless set).
e2e_start_display() {
  e2e_require Xvfb openbox xdotool xprop
  # A busy machine now and then loses a server or a window manager as it
  # starts; each part is given the usual time, and the whole is tried again.
  for attempt in 1 2 3; do
    : >"$E2E_DIR/display"
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1024x768x24}" -nolisten tcp 3>"$E2E_DIR/display" \
      >"$E2E_DIR/xvfb.log" 2>&1 &
    xvfb=$!
    E2E_PIDS="$E2E_PIDS $xvfb"
    if e2e_poll e2e_display_known; then
      export DISPLAY=":$(head -n1 "$E2E_DIR/display")"
      if e2e_poll e2e_server_up; then
        openbox >"$E2E_DIR/openbox.log" 2>&1 &
        wm=$!
        E2E_PIDS="$E2E_PIDS $wm"
        e2e_poll e2e_wm_running && return 0
        kill "$wm" 2>/dev/null
      fi
    fi
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    e2e_log "the display did not come up (attempt $attempt)"
  done
  e2e_fail "timed out waiting for the window manager"
}

e2e_server_up() { xprop -root -len 0 >/dev/null 2>&1; }
e2e_display_known() { grep -q '^[0-9][0-9]*$' "$E2E_DIR/display" 2>/dev/null; }

# Starts the program with HOME, SETTING and the XDG directories inside the
# test's directory. Extra "NAME=value" arguments go into its environment;
# SETTING= (empty) leaves it unset; the words after a "--" are the program's
# own arguments. The program itself is $E2E_RUN (the built one unless a test
# copies it elsewhere). The session bus is one that does not exist unless a
# test names its own: without an address, libdbus would fork to launch
# one, and a child forked from a busy sanitized process can hang for ever
# on a lock of the sanitizer's that another thread held.
e2e_start_program() {
  mkdir -p "$E2E_DIR/home" "$E2E_DIR/settings" "$E2E_DIR/runtime"
  chmod 700 "$E2E_DIR/runtime"
  (
    cd "$E2E_DIR" || exit 1
    export HOME="$E2E_DIR/home" XDG_CONFIG_HOME="$E2E_DIR/home/.config"
    export XDG_RUNTIME_DIR="$E2E_DIR/runtime" SETTING="$E2E_DIR/settings"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_DIR/runtime/no-session-bus"
    export QT_QPA_PLATFORM=xcb
    unset SESSION_MANAGER
    while [ $# -gt 0 ]; do
      case "$1" in
        --)
          shift
          break
          ;;
        SETTING=) unset SETTING ;;
        *) export "$1" ;;
      esac
      shift
    done
    exec "${E2E_RUN:-$E2E_PROGRAM}" "$@"
  ) >>"$E2E_DIR/program.log" 2>&1 &
  E2E_PROGRAM_PID=$!
  E2E_PIDS="$E2E_PIDS $E2E_PROGRAM_PID"
}

# For a test that runs the program as user 65534 (as root): copies the given
# files (the program, a preloaded library) into "$E2E_DIR/bin", under
# their own names, for the test to run from there. The build tree may lie in a folder that
# user cannot enter (a checkout under /root, a `mktemp -d`), and the
# dynamic loader quietly ignores a preloaded library it cannot read, so the
# test runs the copies. Skips the test, saying why, when the user cannot
# read them there either (TMPDIR in a closed folder).
e2e_copy_for_other_user() {
  e2e_require setpriv
  mkdir -p "$E2E_DIR/bin"
  chmod 755 "$E2E_DIR" "$E2E_DIR/bin"
  for file in "$@"; do
    copy="$E2E_DIR/bin/$(basename "$file")"
    cp "$file" "$copy" || e2e_fail "cannot copy $file to $E2E_DIR/bin"
    chmod 755 "$copy"
    if ! setpriv --reuid=65534 --regid=65534 --clear-groups test -r "$copy"; then
      e2e_log "skipped: user 65534 cannot read $copy (a folder above $E2E_DIR is closed to it; set TMPDIR to an open one)"
      exit $E2E_SKIP
    fi
  done
}

# Fails the test when the dynamic loader refused a preloaded library
# (it only says so on the program's standard error, and then carries on).
e2e_expect_preloaded() {
  if grep -q 'cannot be preloaded' "$E2E_DIR/program.log" 2>/dev/null; then
    e2e_fail "the preloaded library was not loaded: $(grep 'cannot be preloaded' "$E2E_DIR/program.log" | head -n1)"
  fi
}

# Window titles are matched as regular expressions, without regard to case
# (xdotool's way).
e2e_has_window() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
e2e_window_count() { xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l; }
e2e_has_windows() { [ "$(e2e_window_count "$1")" -ge "$2" ]; }
e2e_active_is() { xdotool getactivewindow getwindowname 2>/dev/null | grep -Eqi "$1"; }
e2e_no_window() { ! e2e_has_window "$1"; }

# Waits for a window whose title matches the regular expression.
e2e_wait_window() { e2e_wait "a window titled '$1'" e2e_has_window "$1"; }
# Waits until the window with that title has the focus, so that keys reach it.
e2e_wait_active() { e2e_wait "the focus on '$1'" e2e_active_is "$1"; }
e2e_wait_no_window() { e2e_wait "no window titled '$1'" e2e_no_window "$1"; }
e2e_wait_file() { e2e_wait "the file $1" test -s "$1"; }

e2e_program_ended() { ! kill -0 "$E2E_PROGRAM_PID" 2>/dev/null; }

# Waits for the program to end and checks its exit code is 0.
e2e_wait_exit() {
  e2e_wait "the program to end" e2e_program_ended
  wait "$E2E_PROGRAM_PID"
  code=$?
  [ "$code" -eq 0 ] || e2e_fail "exit code $code"
}

# The program's message boxes are captioned with its name, exactly; window
# names match without regard to case, and the frame may be "Mirexa".
e2e_box_active() { [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = MIREXA ]; }
e2e_box_shown() {
  xdotool search --onlyvisible --name '^MIREXA$' getwindowname %@ 2>/dev/null | grep -qx MIREXA
}
e2e_no_box() { ! e2e_box_shown; }

# Adds an entry through the Add dialog: Insert, the key, Tab, the
# description, Return.
e2e_add_entry() {
  e2e_key Insert
  e2e_wait_active '^Add$'
  e2e_type "$1"
  e2e_key Tab
  e2e_type "$2"
  e2e_key Return
  e2e_wait_no_window '^Add$'
}

# Keys and text go to the window that has the focus.
e2e_key() { xdotool key --clearmodifiers "$@"; }
e2e_type() { xdotool type --delay 20 "$1"; }

# The file's bytes as hex, to compare exactly.
e2e_hex() { od -An -v -tx1 "$1" | tr -d ' \n'; }
e2e_text_hex() { printf "$1" | od -An -v -tx1 | tr -d ' \n'; }

e2e_expect_bytes() {
  file=$1
  expected=$(e2e_text_hex "$2")
  actual=$(e2e_hex "$file")
  [ "$actual" = "$expected" ] || e2e_fail "bytes of $file: got $actual, expected $expected"
}

# The settings file starts with its header as a stream string: length 21,
# "MIREXA v2.4 settings" and Ctrl-Z; then the number of documents (u16).
# One line per document of the settings file, oldest first: stacking
# number, style, left, top, width, height, record height, cell width and
# cell height (the layout is in doc/settings-file.md).
e2e_settings_windows() {
  od -An -v -tu1 "$1" | awk '
    { for (i = 1; i <= NF; ++i) b[n++] = $i }
    function u8() { return b[p++] }
    function u16() { v = b[p] + 256 * b[p + 1]; p += 2; return v }
    function i16() { v = u16(); return v >= 32768 ? v - 65536 : v }
    function u32() { v = u16(); return v + 65536 * u16() }
    END {
      p = 0
      p += u16()                       # header
      count = u16()
      for (d = 0; d < count; ++d) {
        u16(); i16(); u8()             # type, status, flags
        stacking = u16(); u16()        # stacking number, child count
        p += u16()                     # caption
        style = u32(); u32()
        left = i16(); top = i16(); width = i16(); height = i16()
        u32(); u16(); u16()            # parameter, id, no scroll helper
        u16()                          # font object type
        record = i16(); p += 48        # the rest of the LOGFONT record
        cellw = i16(); cellh = i16(); u8()
        p += 8; u16(); p += 80         # rows, no list, file name
        printf "%d %x %d %d %d %d %d %d %d\n", stacking, style, left, top, width, height, record, cellw, cellh
      }
    }'
}

e2e_expect_settings_header() {
  file=$1
  documents=$2
  header=$(e2e_hex "$file" | cut -c1-50)
  expected=$(e2e_text_hex "\025\000MIREXA v2.4 settings\032")$(printf '%02x00' "$documents")
  [ "$header" = "$expected" ] || e2e_fail "settings header of $file: got $header, expected $expected"
}
