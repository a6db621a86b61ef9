#!/bin/sh
# An unmodified window follows its file: another program replaces the open
# glossary by a rename (as editors save), the window reads it again
# without asking, and a Save As of the window then writes the new content.
# Ctrl+Z takes the reload back, and the window is modified again.
. "$(dirname "$0")/lib.sh"

glossary="$E2E_DIR/g.mrx"
copy="$E2E_DIR/copy.mrx"
printf ' OLD     ENTRY\r\n' >"$glossary"

e2e_start_display
e2e_start_program -- "$glossary"
e2e_wait_window "^Mirexa - \\[$glossary\\]\$"
e2e_wait_active "$glossary"

# The other program writes a file beside it and renames it over the glossary.
printf ' NEW     ENTRY\r\n AND     ANOTHER\r\n' >"$E2E_DIR/g.tmp"
mv "$E2E_DIR/g.tmp" "$glossary"
# Followed within a second; the window stays unmodified.
sleep 1.5
e2e_active_is "^Mirexa - \\[$glossary\\]\$" || e2e_fail "the window is marked modified or lost the focus"
e2e_no_box || e2e_fail "a box was shown"

e2e_key alt+f
sleep 0.3
e2e_key a
e2e_wait_active '^File Save As$'
e2e_key ctrl+a
e2e_type "$copy"
e2e_key Return
e2e_wait_no_window '^File Save As$'
e2e_wait_window "^Mirexa - \\[$copy\\]\$"
e2e_expect_bytes "$copy" ' AND     ANOTHER\r\n NEW     ENTRY\r\n'

# The reload is one step back: the window holds the old entry again.
e2e_key ctrl+z
e2e_wait_window "^Mirexa - \\[<$copy>\\]\$"
e2e_key F2
e2e_wait "the saved step back" sh -c \
  "[ \"\$(od -An -v -tx1 '$copy' | tr -d ' \n')\" = \"\$(printf ' OLD     ENTRY\r\n' | od -An -v -tx1 | tr -d ' \n')\" ]"
