#!/bin/sh
# Cut and its undo on the built program with real keys: Shift+Down twice
# selects three entries, Ctrl+X takes them out (F2 saves what is left),
# Ctrl+Z puts them back and F2 saves the original bytes again.
. "$(dirname "$0")/lib.sh"

glossary="$E2E_DIR/g.mrx"
printf ' ABC     FIRST\r\n DEF     SECOND\r\n GHI     THIRD\r\n ZED     LAST\r\n' >"$glossary"
cp "$glossary" "$E2E_DIR/original.mrx"
touch -d '2001-01-01 00:00' "$glossary"
touch "$E2E_DIR/started"

e2e_start_display
e2e_start_program -- "$glossary"
e2e_wait_window "^Mirexa - \\[$glossary\\]\$"
e2e_wait_active "$glossary"

e2e_key shift+Down
e2e_key shift+Down
e2e_key ctrl+x
e2e_wait_window "^Mirexa - \\[<$glossary>\\]\$"
e2e_key F2
e2e_wait_window "^Mirexa - \\[$glossary\\]\$"
e2e_expect_bytes "$glossary" ' ZED     LAST\r\n'

e2e_key ctrl+z
e2e_wait_window "^Mirexa - \\[<$glossary>\\]\$"
e2e_key F2
e2e_wait_window "^Mirexa - \\[$glossary\\]\$"
e2e_key alt+x
e2e_wait_exit
cmp -s "$glossary" "$E2E_DIR/original.mrx" ||
  e2e_fail "the saved glossary differs: $(e2e_hex "$glossary")"
