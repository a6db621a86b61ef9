#!/bin/sh
# The live filter on the built program: a glossary is opened, Ctrl+L opens
# the filter bar, typing there narrows the list to one entry, Delete removes
# that entry, F2 saves, and the file holds every other entry, in order, byte
# for byte.
. "$(dirname "$0")/lib.sh"

e2e_start_display
e2e_start_program
e2e_wait_window '^Mirexa$'
e2e_wait_active '^Mirexa$'

glossary="$E2E_DIR/words.mrx"
printf ' APPLE   Red fruit\r\n DOG     Barking animal\r\n DOG     Loyal friend\r\n RED     Colour of fire\r\n ZOO     Animal park\r\n' >"$glossary"
e2e_key F3
e2e_wait_active '^File Open$'
e2e_type "$glossary"
e2e_key Return
e2e_wait_no_window '^File Open$'
e2e_wait_window "^Mirexa - \\[$glossary\\]\$"
e2e_wait_active "$glossary"

# Ctrl+L opens the filter bar and the typing goes into it; Enter gives the
# narrowed list the focus, where Delete acts on the shown entry.
e2e_key ctrl+l
e2e_type 'friend loyal'
e2e_key Return
if [ -n "${E2E_SCREENSHOT:-}" ]; then
  sleep 0.3
  import -window root "$E2E_SCREENSHOT" 2>/dev/null
fi
e2e_key Delete
e2e_wait_active '^Delete$'
e2e_key Return
e2e_wait_no_window '^Delete$'
e2e_wait_window "^Mirexa - \\[<$glossary>\\]\$"
e2e_wait_active "$glossary"

before=$(e2e_hex "$glossary")
e2e_key F2
e2e_wait "the glossary written" sh -c "[ \"\$(od -An -v -tx1 '$glossary' | tr -d ' \n')\" != '$before' ]"
e2e_expect_bytes "$glossary" ' APPLE   Red fruit\r\n DOG     Barking animal\r\n RED     Colour of fire\r\n ZOO     Animal park\r\n'
e2e_wait_window "^Mirexa - \\[$glossary\\]\$"

e2e_key alt+x
e2e_wait_exit
