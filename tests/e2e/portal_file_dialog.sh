#!/bin/sh
# The file dialogs through the desktop portal (Qt's portal theme, as in a
# sandbox or on a desktop that offers only the portal), with a stand-in
# portal on a private session bus: the portal is given the glossaries'
# pattern in a form that matches any case, a file it answers with opens,
# and Save As asks it to start in the folder of the last file chosen.
#   $1 the program, $2 the stand-in portal
. "$(dirname "$0")/lib.sh"
mock=${2:?path to portal_mock}

theme=$(find /usr/lib -path '*qt6/plugins/platformthemes/libqxdgdesktopportal.so' 2>/dev/null | head -n1)
if [ -z "$theme" ]; then
  e2e_log "skipped: Qt's portal theme (qt6-xdgdesktopportal-platformtheme) is not installed"
  exit $E2E_SKIP
fi
e2e_require dbus-daemon

mkdir -p "$E2E_DIR/h"
printf ' M       MIXED\r\n' >"$E2E_DIR/h/Mixed.mRx"
# Open chooses Mixed.mRx; Merge and Save As are cancelled.
printf '%s\n\n\n' "$E2E_DIR/h/Mixed.mRx" >"$E2E_DIR/answers"

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$E2E_DIR/bus" \
  >"$E2E_DIR/dbus.log" 2>&1 &
E2E_PIDS="$E2E_PIDS $!"
e2e_wait "the session bus" grep -q . "$E2E_DIR/bus"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_DIR/bus")
export DBUS_SESSION_BUS_ADDRESS
"$mock" "$E2E_DIR/portal.log" "$E2E_DIR/answers" >"$E2E_DIR/mock.out" 2>&1 &
E2E_PIDS="$E2E_PIDS $!"
e2e_wait "the stand-in portal" grep -q ready "$E2E_DIR/mock.out"

e2e_start_display
e2e_start_program QT_QPA_PLATFORMTHEME=xdgdesktopportal \
  "DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS"
e2e_wait_window '^Mirexa$'
e2e_wait_active '^Mirexa$'

calls() { [ "$(wc -l <"$E2E_DIR/portal.log" 2>/dev/null || echo 0)" -ge "$1" ]; }

e2e_key F3
e2e_wait_window "^Mirexa - \\[$E2E_DIR/h/Mixed.mRx\\]\$"
e2e_wait_active '^Mirexa - '
e2e_key alt+f m
e2e_wait "the Merge dialog" calls 2
e2e_wait_active '^Mirexa - '
# The cancelled Merge leaves nothing to see: Save As is asked for until the
# portal hears of it (keys do not reach the window while Merge still waits).
deadline=$(($(date +%s) + E2E_TIMEOUT))
until calls 3; do
  [ "$(date +%s)" -lt "$deadline" ] || e2e_fail "timed out waiting for the Save As dialog"
  e2e_key alt+f a
  tries=0
  while [ $tries -lt 20 ] && ! calls 3; do
    sleep 0.05
    tries=$((tries + 1))
  done
  calls 3 || e2e_key Escape
done
# Cancelled too; the program ends as usual once it is back.
deadline=$(($(date +%s) + E2E_TIMEOUT))
until e2e_program_ended; do
  [ "$(date +%s)" -lt "$deadline" ] || e2e_fail "timed out waiting for the program to end"
  e2e_key alt+x
  sleep 0.3
done
wait "$E2E_PROGRAM_PID" || e2e_fail "exit code $?"

filters='filters=[*.MRX=0:*.[mM][rR][xX];All files=0:*]'
line() { sed -n "$1p" "$E2E_DIR/portal.log"; }
case "$(line 1)" in
  "OpenFile $filters"*) ;;
  *) e2e_fail "Open asked the portal: $(line 1)" ;;
esac
case "$(line 2)" in
  "OpenFile $filters"*) ;;
  *) e2e_fail "Merge asked the portal: $(line 2)" ;;
esac
case "$(line 3)" in
  "SaveFile $filters folder=$E2E_DIR/h") ;;
  *) e2e_fail "Save As asked the portal: $(line 3)" ;;
esac
