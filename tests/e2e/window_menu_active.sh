#!/bin/sh
# The Window menu always lists the active window, with real keys: of twelve
# glossaries named on the command line the last one is active, beyond the
# ninth, so the menu's ninth item is that window (an entry added after
# choosing it goes into the twelfth file). Once a window among the first
# nine is active, the ninth item is the ninth window again.
. "$(dirname "$0")/lib.sh"

files=""
for i in 01 02 03 04 05 06 07 08 09 10 11 12; do
  printf ' W%s     ENTRY\r\n' "$i" >"$E2E_DIR/w$i.mrx"
  files="$files $E2E_DIR/w$i.mrx"
done
shows() { e2e_wait_window "^Mirexa - \\[$E2E_DIR/w$1.mrx\\]\$"; }
# The number of the glossary the frame's caption names.
active_number() {
  xdotool search --onlyvisible --name "^Mirexa - " getwindowname 2>/dev/null |
    sed -n 's/.*w\([0-9][0-9]\)\.mrx\]$/\1/p' | head -n1
}

e2e_start_display
# shellcheck disable=SC2086
e2e_start_program -- $files
shows 12
e2e_wait_active 'w12'

# The ninth item is the active window: choosing it keeps w12 active, and
# Insert adds to it.
e2e_key alt+w
sleep 0.3
e2e_key 9
e2e_key Insert
e2e_wait_active '^Add$'
e2e_type 'new'
e2e_key Tab
e2e_type 'Added'
e2e_key Return
e2e_wait_no_window '^Add$'
e2e_wait_window "^Mirexa - \\[<$E2E_DIR/w12.mrx>\\]\$"
e2e_key F2
shows 12
e2e_expect_bytes "$E2E_DIR/w12.mrx" ' NEW     ADDED\r\n W12     ENTRY\r\n'

# The eighth item, then the ninth: the window after the eighth.
e2e_key alt+w
sleep 0.3
e2e_key 8
e2e_wait "a window among the first nine active" sh -c '[ "$(xdotool search --onlyvisible --name "^Mirexa - " getwindowname | grep -c "w12.mrx")" -eq 0 ]'
eighth=$(active_number)
[ -n "$eighth" ] || e2e_fail "the eighth item activated no glossary"
e2e_key alt+w
sleep 0.3
e2e_key 9
ninth=$(printf '%02d' $((${eighth#0} + 1)))
shows "$ninth"

e2e_key alt+x
e2e_wait_exit
