#!/bin/sh
# File names as the system spells them: a UTF-8 name reads as its characters
# in the title, a name that is no UTF-8 shows the replacement character and
# keeps its bytes through an edit, Save as accepted unchanged and the
# settings file, with no second file made beside it.
. "$(dirname "$0")/lib.sh"

utf8="$E2E_DIR/café.mrx"
printf ' A       UTF-8\r\n' >"$utf8"
latin=$(printf '%s/caf\351.MRX' "$E2E_DIR")
printf ' K       LATIN\r\n' >"$latin"
shown_latin=$(printf '%s/caf\357\277\275.MRX' "$E2E_DIR")

# The frame's title names the active, maximized document, byte for byte.
title_is() { [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$1" ]; }

e2e_start_display
e2e_start_program -- "$utf8"
e2e_wait "the title Mirexa - [$utf8]" title_is "Mirexa - [$utf8]"
e2e_key alt+x
e2e_wait_exit

e2e_start_program -- "$latin"
e2e_wait "the title with U+FFFD" title_is "Mirexa - [$shown_latin]"
e2e_key Insert
e2e_wait_active '^Add$'
e2e_type new
e2e_key Tab
e2e_type entry
e2e_key Return
e2e_wait_no_window '^Add$'
e2e_wait "the modified mark" title_is "Mirexa - [<$shown_latin>]"
# File, Save as: the dialog offers the document's own name; Enter takes it.
e2e_key alt+f
e2e_key a
e2e_wait_active '^File Save As$'
e2e_key Return
e2e_wait_no_window '^File Save As$'
e2e_wait "the mark cleared" title_is "Mirexa - [$shown_latin]"
e2e_expect_bytes "$latin" ' K       LATIN\r\n NEW     ENTRY\r\n'
[ ! -e "$shown_latin" ] || e2e_fail "Save as wrote a file named with U+FFFD"
e2e_key alt+x
e2e_wait_exit

# The settings file holds the name's own bytes; the next start finds it.
settings="$E2E_DIR/settings/MIREXA.SET"
grep -aqF "$latin" "$settings" || e2e_fail "the name's bytes are not in the settings file"
grep -aqF "$shown_latin" "$settings" && e2e_fail "the settings file holds a U+FFFD name"
e2e_start_program
e2e_wait "the restored document" title_is "Mirexa - [$shown_latin]"
e2e_key alt+x
e2e_wait_exit
e2e_expect_bytes "$latin" ' K       LATIN\r\n NEW     ENTRY\r\n'
