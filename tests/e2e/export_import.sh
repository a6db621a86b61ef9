#!/bin/sh
# Export and Import on the built program: a glossary with capitals and
# small letters, a 120-character line and a line outside the column layout
# is opened and exported as CSV (checked byte for byte), the table is
# imported into a new, empty glossary through the preview, that glossary is
# saved, and its bytes are the original's.
. "$(dirname "$0")/lib.sh"

e2e_start_display
e2e_start_program
e2e_wait_window '^Mirexa$'
e2e_wait_active '^Mirexa$'

original="$E2E_DIR/original.mrx"
table="$E2E_DIR/table.csv"
copy="$E2E_DIR/copy.mrx"
long=$(printf '%0111d' 0 | tr 0 x)
lines=" ABC     OTHER\r\n ABC     SAY \"HI\", THEN GO\r\n CAF\311    CR\310ME BR\333L\311E\r\n ZED     LAST\r\n abc     lower case\r\n long    $long\r\nno layout, here\r\n"
printf "$lines" >"$original"

e2e_key F3
e2e_wait_active '^File Open$'
e2e_type "$original"
e2e_key Return
e2e_wait_no_window '^File Open$'
e2e_wait_window "^Mirexa - \\[$original\\]\$"
e2e_wait_active "$original"

# File > Export.
e2e_key alt+f
e2e_key p
e2e_wait_active '^Export$'
e2e_key ctrl+a
e2e_type "$table"
e2e_key Return
e2e_wait_file "$table"
e2e_wait_no_window '^Export$'
e2e_expect_bytes "$table" "key,description,line\r\nABC,OTHER,\r\nABC,\"SAY \"\"HI\"\", THEN GO\",\r\nCAF\303\211,CR\303\210ME BR\303\233L\303\211E,\r\nZED,LAST,\r\nabc,lower case,\r\nlong,$long,\r\n,,\"no layout, here\"\r\n"
# Export leaves the glossary as it was: no modified mark.
e2e_wait_window "^Mirexa - \\[$original\\]\$"

# File > New, then File > Import into it.
e2e_wait_active "$original"
e2e_key alt+f
e2e_key n
e2e_wait "a second document" sh -c "! xdotool getactivewindow getwindowname | grep -q 'original'"
e2e_key alt+f
e2e_key i
e2e_wait_active '^Import$'
e2e_type "$table"
e2e_key Return
e2e_wait_active '^Import preview$'
if [ -n "${E2E_SCREENSHOT:-}" ]; then
  sleep 0.3
  import -window root "$E2E_SCREENSHOT" 2>/dev/null
fi
e2e_key Return
e2e_wait_no_window '^Import preview$'
e2e_wait_window '<>'

# F2 saves the untitled glossary under a name.
e2e_wait_active '^Mirexa'
e2e_key F2
e2e_wait_active '^File Save As$'
e2e_type "$copy"
e2e_key Return
e2e_wait_file "$copy"
e2e_expect_bytes "$copy" "$lines"

e2e_wait_active '^Mirexa'
e2e_key alt+x
e2e_wait_exit
