#!/bin/sh
# A start without a display says so in one line and ends with exit code 1,
# instead of Qt's abort and its page about platform plug-ins.
. "$(dirname "$0")/lib.sh"

check() {
  expected=$1
  shift
  (
    cd "$E2E_DIR" || exit 1
    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
    export HOME="$E2E_DIR" SETTING="$E2E_DIR"
    for assignment in "$@"; do export "$assignment"; done
    exec "$E2E_PROGRAM" </dev/null >"$E2E_DIR/out" 2>"$E2E_DIR/err"
  )
  code=$?
  [ "$code" -eq 1 ] || e2e_fail "exit code $code ($*), stderr: $(cat "$E2E_DIR/err")"
  [ "$(wc -l <"$E2E_DIR/err")" -eq 1 ] || e2e_fail "not one line ($*): $(cat "$E2E_DIR/err")"
  grep -qF "$expected" "$E2E_DIR/err" || e2e_fail "message ($*): $(cat "$E2E_DIR/err")"
  [ ! -s "$E2E_DIR/out" ] || e2e_fail "output on stdout ($*)"
  [ ! -e "$E2E_DIR/MIREXA.SET" ] || e2e_fail "a settings file was written ($*)"
}

check 'mirexa: cannot start: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)'
check 'mirexa: cannot start: the display ":97" cannot be opened' DISPLAY=:97
