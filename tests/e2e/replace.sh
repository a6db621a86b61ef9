#!/bin/sh
# Replace with real keys: Ctrl+H, the text to find, Tab, the text to put in
# its place, Enter; the caption takes the modified mark, F2 saves, and the
# file holds the new descriptions, the keys untouched.
. "$(dirname "$0")/lib.sh"

glossary="$E2E_DIR/g.mrx"
printf ' FIRE    FIRE ALARM\r\n ICE     COLD\r\n WOOD    Fire wood\r\n' >"$glossary"
touch -d '2001-01-01 00:00' "$glossary"
touch "$E2E_DIR/started"

e2e_start_display
e2e_start_program -- "$glossary"
e2e_wait_window "^Mirexa - \\[$glossary\\]\$"
e2e_wait_active "$glossary"

e2e_key ctrl+h
e2e_wait_active '^Replace$'
e2e_type 'fire'
e2e_key Tab
e2e_type 'flame'
e2e_key Return
e2e_wait_no_window '^Replace$'
e2e_wait_window "^Mirexa - \\[<$glossary>\\]\$"
e2e_key F2
e2e_wait "the glossary written" test "$glossary" -nt "$E2E_DIR/started"
e2e_wait_window "^Mirexa - \\[$glossary\\]\$"
e2e_key alt+x
e2e_wait_exit
e2e_expect_bytes "$glossary" ' FIRE    flame ALARM\r\n ICE     COLD\r\n WOOD    flame wood\r\n'
