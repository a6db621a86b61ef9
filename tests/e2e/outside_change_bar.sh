#!/bin/sh
# A window with unsaved changes is told when another program changes its
# file, and nothing is taken: the bar's Show changes (Alt+C) opens the
# preview of the other version, Esc closes it, Keep mine (Alt+K) closes the
# bar, and F2 then asks before it writes over the other program's version;
# No leaves that version as it is.
. "$(dirname "$0")/lib.sh"

glossary="$E2E_DIR/g.mrx"
printf ' OLD     ENTRY\r\n' >"$glossary"

e2e_start_display
e2e_start_program -- "$glossary"
e2e_wait_window "^Mirexa - \\[$glossary\\]\$"
e2e_wait_active "$glossary"
e2e_add_entry MINE 'typed here'
e2e_wait_window "^Mirexa - \\[<$glossary>\\]\$"

# The other program appends a line in place.
printf ' OTHER   PROGRAM\r\n' >>"$glossary"
sleep 1.5
e2e_no_box || e2e_fail "a box was shown"

e2e_key alt+c
e2e_wait_active '^Changes$'
e2e_key Escape
e2e_wait_no_window '^Changes$'
e2e_key alt+k
sleep 0.3
# The window kept what was typed: still modified.
e2e_wait_window "^Mirexa - \\[<$glossary>\\]\$"

e2e_key F2
e2e_wait "the question before overwriting" e2e_box_active
e2e_key Return
e2e_wait "the box gone" e2e_no_box
e2e_expect_bytes "$glossary" ' OLD     ENTRY\r\n OTHER   PROGRAM\r\n'
