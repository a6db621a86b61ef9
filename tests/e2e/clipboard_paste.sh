#!/bin/sh
# Copy and Paste on the built program with real keys: Shift+Down selects the
# first two entries of a glossary (one of them a line outside the column
# layout), Ctrl+C copies them, another program reads the clipboard's text
# and the program's own lines through xclip, File > New and Ctrl+V paste them
# through the preview, and the new glossary saved holds the two lines byte
# for byte.
. "$(dirname "$0")/lib.sh"
e2e_require xclip

glossary="$E2E_DIR/g.mrx"
copy="$E2E_DIR/copy.mrx"
printf ' ABC     FIRST ONE\r\n CAF\311    caf\351 \tTAB\r\n ZED     LAST\r\n' >"$glossary"

e2e_start_display
e2e_start_program -- "$glossary"
e2e_wait_window "^Mirexa - \\[$glossary\\]\$"
e2e_wait_active "$glossary"

e2e_key shift+Down
e2e_key ctrl+c
clipboard_text() { xclip -o -selection clipboard 2>/dev/null; }
text_copied() { [ "$(clipboard_text | od -An -v -tx1 | tr -d ' \n')" = "$1" ]; }
# The text for other programs, as Export writes it: UTF-8 and tab-separated,
# the odd line whole (its tab shown as the tab's picture) under the header
# that names its column.
expected=$(e2e_text_hex 'key\tdescription\tline\r\nABC\tFIRST ONE\t\r\n\t\t" CAF\303\211    caf\303\251 \342\220\211TAB"\r\n')
e2e_poll text_copied "$expected" ||
  e2e_fail "the clipboard's text: $(clipboard_text | od -An -v -tx1 | tr -d ' \n'), not $expected"
xclip -o -selection clipboard -t application/x-mirexa-lines >"$E2E_DIR/own" 2>/dev/null
e2e_expect_bytes "$E2E_DIR/own" ' ABC     FIRST ONE\r\n CAF\311    caf\351 \tTAB\r\n'

# File > New, then Ctrl+V and OK in the preview.
e2e_key alt+f
e2e_key n
e2e_wait "a second document" sh -c "! xdotool getactivewindow getwindowname | grep -q 'g.mrx'"
e2e_key ctrl+v
e2e_wait_active '^Import preview$'
e2e_key Return
e2e_wait_no_window '^Import preview$'
e2e_wait_window '<>'

e2e_wait_active '^Mirexa'
e2e_key F2
e2e_wait_active '^File Save As$'
e2e_type "$copy"
e2e_key Return
e2e_wait_file "$copy"
e2e_expect_bytes "$copy" ' ABC     FIRST ONE\r\n CAF\311    caf\351 \tTAB\r\n'

e2e_wait_active '^Mirexa'
e2e_key alt+x
e2e_wait_exit
