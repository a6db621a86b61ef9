#!/bin/sh
# What a window holds and its file: a glossary with one entry more than fit
# opens after a notice, and F2 asks before it writes over the file (No, the
# default, keeps every byte); a glossary whose last entry is deleted is saved
# as an empty file; a folder named as a glossary on the command line gives a
# box and no window.
. "$(dirname "$0")/lib.sh"

answer_box() {
  e2e_wait "$1" e2e_box_active
  e2e_key "$2"
  e2e_wait "$1 to close" e2e_no_box
}

e2e_start_display

# One entry more than a window holds.
big="$E2E_DIR/big.mrx"
awk 'BEGIN { for (i = 0; i < 16381; ++i) printf " K%05d  entry %d\r\n", i, i }' >"$big"
cp "$big" "$E2E_DIR/big.orig"
e2e_start_program -- "$big"
answer_box "the notice that the glossary is full" Return
e2e_wait_window "^Mirexa - \\[$big\\]\$"
e2e_wait_active "$big"
e2e_key F2
answer_box "the question before the save" Return
e2e_wait_active "$big"
cmp -s "$big" "$E2E_DIR/big.orig" || e2e_fail "No still wrote the partly read glossary"
e2e_key alt+x
e2e_wait_exit
cmp -s "$big" "$E2E_DIR/big.orig" || e2e_fail "the partly read glossary changed"

# The last entry deleted and saved.
one="$E2E_DIR/one.mrx"
printf ' ONLY    ENTRY\r\n' >"$one"
touch -d '2001-01-01 00:00' "$one"
touch "$E2E_DIR/started"
# Each start on its own: nothing restored from the one before.
rm -f "$E2E_DIR/settings/MIREXA.SET"
e2e_start_program -- "$one"
e2e_wait_window "^Mirexa - \\[$one\\]\$"
e2e_wait_active "$one"
e2e_key Delete
e2e_wait_active '^Delete$'
e2e_key Return
e2e_wait_no_window '^Delete$'
e2e_wait_window "^Mirexa - \\[<$one>\\]\$"
e2e_key F2
e2e_wait "the emptied glossary written" test "$one" -nt "$E2E_DIR/started"
e2e_wait_window "^Mirexa - \\[$one\\]\$"
[ -s "$one" ] && e2e_fail "the emptied glossary holds $(e2e_hex "$one")"
e2e_key alt+x
e2e_wait_exit

# A folder given as a glossary, beside a readable one.
folder="$E2E_DIR/folder.mrx"
mkdir "$folder"
rm -f "$E2E_DIR/settings/MIREXA.SET"
e2e_start_program -- "$folder" "$one"
answer_box "the box that the folder cannot be opened" Return
e2e_wait_window "^Mirexa - \\[$one\\]\$"
e2e_wait_active "$one"
e2e_key alt+x
e2e_wait_exit
settings="$E2E_DIR/settings/MIREXA.SET"
grep -aqF "$one" "$settings" || e2e_fail "the readable glossary is not in the settings file"
grep -aqF "$folder" "$settings" && e2e_fail "a window was kept for the folder"
[ -d "$folder" ] || e2e_fail "the folder was replaced"
exit 0
