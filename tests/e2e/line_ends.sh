#!/bin/sh
# Glossaries written elsewhere: a file whose lines end in LF alone opens as
# its lines and F2 writes them back with CR LF; a file with lines longer than
# 255 characters opens after one notice, and F2 asks before it writes the
# shortened lines: No (the default) keeps the file, Yes writes them.
. "$(dirname "$0")/lib.sh"

fixtures="$(cd "$(dirname "$0")/../data/entry" && pwd)"

open_file() {
  e2e_key F3
  e2e_wait_active '^File Open$'
  e2e_type "$1"
  e2e_key Return
  e2e_wait_no_window '^File Open$'
}


e2e_start_display
e2e_start_program
e2e_wait_window '^Mirexa$'
e2e_wait_active '^Mirexa$'

lf="$E2E_DIR/linux.mrx"
printf ' C       third\n A       first\n B       second' >"$lf"
open_file "$lf"
e2e_wait_window "^Mirexa - \\[$lf\\]\$"
e2e_wait_active "$lf"
e2e_box_shown && e2e_fail "a notice for a file that lost nothing"
e2e_key F2
e2e_wait "the file written with CR LF" grep -q "$(printf '\r')" "$lf"
e2e_expect_bytes "$lf" ' A       first\r\n B       second\r\n C       third\r\n'

cut="$E2E_DIR/cut.mrx"
cp "$fixtures/cut_lines.mrx" "$cut"
open_file "$cut"
# The notice, captioned with the program's name, comes before the window.
e2e_wait "the notice" e2e_box_active
e2e_key Return
e2e_wait "the notice to close" e2e_no_box
e2e_wait_window "^Mirexa - \\[$cut\\]\$"
e2e_wait_active "$cut"
before=$(e2e_hex "$cut")
e2e_key F2
e2e_wait "the question" e2e_box_active
e2e_key Return
e2e_wait "the question to close" e2e_no_box
e2e_wait_active "$cut"
[ "$(e2e_hex "$cut")" = "$before" ] || e2e_fail "No wrote the shortened lines"
e2e_key F2
e2e_wait "the question" e2e_box_active
e2e_key y
e2e_wait "the shortened file written" sh -c "[ \"\$(od -An -v -tx1 '$cut' | tr -d ' \n')\" != '$before' ]"
xs=$(printf '%246s' '' | tr ' ' x)
ys=$(printf '%246s' '' | tr ' ' y)
e2e_expect_bytes "$cut" " A       short\\r\\n L       $xs\\r\\n X       $ys\\r\\n"

e2e_key alt+x
e2e_wait_exit
