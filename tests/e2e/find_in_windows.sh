#!/bin/sh
# Find in all windows with real keys: two windows, Search > Find in all
# windows (Alt+S, W) in the second, the words typed, Enter: the first window comes up with the entry
# found current, which Delete and F2 then show in the file's bytes.
. "$(dirname "$0")/lib.sh"

first="$E2E_DIR/first.mrx"
second="$E2E_DIR/second.mrx"
printf ' ALPHA   APPLE TREE\r\n BETA    PEAR\r\n GAMMA   PLUM\r\n' >"$first"
printf ' DELTA   CHERRY\r\n' >"$second"
touch -d '2001-01-01 00:00' "$first"
touch "$E2E_DIR/started"

e2e_start_display
e2e_start_program -- "$first" "$second"
e2e_wait_window "^Mirexa - \\[$second\\]\$"
e2e_wait_active "$second"

e2e_key alt+s
e2e_key w
e2e_wait_active '^Find in all windows$'
e2e_type 'pear'
e2e_key Return
e2e_wait_no_window '^Find in all windows$'
e2e_wait_window "^Mirexa - \\[$first\\]\$"
e2e_wait_active "$first"

# The entry found is the current one: Delete takes it.
e2e_key Delete
e2e_wait_active '^Delete$'
e2e_key Return
e2e_wait_no_window '^Delete$'
e2e_wait_window "^Mirexa - \\[<$first>\\]\$"
e2e_key F2
e2e_wait "the glossary written" test "$first" -nt "$E2E_DIR/started"
e2e_key alt+x
e2e_wait_exit
e2e_expect_bytes "$first" ' ALPHA   APPLE TREE\r\n GAMMA   PLUM\r\n'
e2e_expect_bytes "$second" ' DELTA   CHERRY\r\n'
