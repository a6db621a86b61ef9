#!/bin/sh
# Save As to the name of a file that exists, with real keys: Qt's file
# dialog asks whether to replace it, No the default; No goes back to the
# dialog and leaves the file alone, Yes (its letter y) writes the glossary
# over it.
. "$(dirname "$0")/lib.sh"

glossary="$E2E_DIR/g.mrx"
other="$E2E_DIR/other.mrx"
printf ' NEW     ENTRY\r\n' >"$glossary"
printf ' OLD     ENTRY\r\n' >"$other"

e2e_start_display
e2e_start_program -- "$glossary"
e2e_wait_window "^Mirexa - \\[$glossary\\]\$"
e2e_wait_active "$glossary"

e2e_key alt+f
sleep 0.3
e2e_key a
e2e_wait_active '^File Save As$'
e2e_key ctrl+a
e2e_type "$other"
e2e_key Return
# The question is a second window of the same title over the dialog.
e2e_wait "the question about replacing the file" e2e_has_windows '^File Save As$' 2
e2e_key Return
e2e_wait "the question gone, the dialog still there" sh -c \
  "[ \"\$(xdotool search --onlyvisible --name '^File Save As\$' | wc -l)\" -eq 1 ]"
e2e_expect_bytes "$other" ' OLD     ENTRY\r\n'
e2e_key Return
e2e_wait "the question about replacing the file" e2e_has_windows '^File Save As$' 2
e2e_key y
e2e_wait_no_window '^File Save As$'
e2e_wait_window "^Mirexa - \\[$other\\]\$"
e2e_expect_bytes "$other" ' NEW     ENTRY\r\n'
# The program is stopped with the test: right after the nested boxes of the
# file dialog, a busy Xvfb and openbox now and then lose the next key
# (seen with and without this program's own focus handling), which is no
# part of what is tested here.
