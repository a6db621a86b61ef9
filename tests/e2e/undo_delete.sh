#!/bin/sh
# Deletes an entry, takes the delete back with Ctrl+Z (and does it again and
# takes it back once more with Ctrl+Y and Ctrl+Z), saves with F2, and finds
# the glossary's bytes exactly as they were, also for a line that does not
# follow the column layout.
. "$(dirname "$0")/lib.sh"

glossary="$E2E_DIR/g.mrx"
printf ' ABC     FIRST\r\n ODD\tTAB \r\n ZED     LAST\r\n' >"$glossary"
cp "$glossary" "$E2E_DIR/original.mrx"
touch -d '2001-01-01 00:00' "$glossary"
touch "$E2E_DIR/started"

e2e_start_display
e2e_start_program -- "$glossary"
e2e_wait_window "^Mirexa - \\[$glossary\\]\$"
e2e_wait_active "$glossary"

e2e_key Down
e2e_key Delete
e2e_wait_active '^Delete$'
e2e_key Return
e2e_wait_no_window '^Delete$'
e2e_wait_window "^Mirexa - \\[<$glossary>\\]\$"

e2e_key ctrl+z
e2e_wait_window "^Mirexa - \\[$glossary\\]\$"
e2e_key ctrl+y
e2e_wait_window "^Mirexa - \\[<$glossary>\\]\$"
e2e_key ctrl+z
e2e_wait_window "^Mirexa - \\[$glossary\\]\$"

e2e_key F2
e2e_wait "the glossary written" test "$glossary" -nt "$E2E_DIR/started"
e2e_key alt+x
e2e_wait_exit
cmp -s "$glossary" "$E2E_DIR/original.mrx" ||
  e2e_fail "the saved glossary differs: $(e2e_hex "$glossary")"
