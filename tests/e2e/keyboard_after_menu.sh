#!/bin/sh
# The keyboard comes back to the list after a menu and after a dialog, with
# real keys: Alt+E then Esc leaves the menu bar holding the keyboard; Insert
# opens Add over it, and once the new entry is in, Down and Delete act in
# the list on the entry below the new one. Esc twice leaves the menu; a
# command chosen in a menu gives the list the keyboard back as well. A
# character typed in the list changes nothing, and the list's keys go on.
. "$(dirname "$0")/lib.sh"

glossary="$E2E_DIR/g.mrx"
printf ' APPLE   Red fruit\r\n CAT     Purring animal\r\n DOG     Barking animal\r\n EEL     Long fish\r\n' >"$glossary"

e2e_start_display
e2e_start_program -- "$glossary"
e2e_wait_window "^Mirexa - \\[$glossary\\]\$"
e2e_wait_active "$glossary"

# Saves with F2 (the angle brackets go once it is written) and checks the bytes.
save_and_expect() {
  e2e_wait_window "^Mirexa - \\[<$glossary>\\]\$"
  e2e_key F2
  e2e_wait_window "^Mirexa - \\[$glossary\\]\$"
  e2e_expect_bytes "$glossary" "$1"
}

# Alt+E, Esc, Insert, an entry, Return, Down, Delete: BIRD goes in after
# APPLE and is current; Down makes CAT current, and Delete deletes CAT.
e2e_key alt+e
sleep 0.3
e2e_key Escape
sleep 0.3
e2e_key Insert
e2e_wait_active '^Add$'
e2e_type 'bird'
e2e_key Tab
e2e_type 'Singing animal'
e2e_key Return
e2e_wait_no_window '^Add$'
e2e_wait_active "$glossary"
e2e_key Down
e2e_key Delete
e2e_wait_active '^Delete$'
e2e_key Return
e2e_wait_no_window '^Delete$'
e2e_wait_active "$glossary"
save_and_expect ' APPLE   Red fruit\r\n BIRD    SINGING ANIMAL\r\n DOG     Barking animal\r\n EEL     Long fish\r\n'

# The Delete box closed; the list has the keyboard: Down, Delete takes EEL.
e2e_key Down
e2e_key Delete
e2e_wait_active '^Delete$'
e2e_key Return
e2e_wait_no_window '^Delete$'
e2e_wait_active "$glossary"
save_and_expect ' APPLE   Red fruit\r\n BIRD    SINGING ANIMAL\r\n DOG     Barking animal\r\n'

# Esc twice leaves the menu: Up then goes to the list, where DOG, the last
# row, was current: BIRD is deleted.
e2e_key alt+e
sleep 0.3
e2e_key Escape
sleep 0.2
e2e_key Escape
sleep 0.2
e2e_key Up
e2e_key Delete
e2e_wait_active '^Delete$'
e2e_key Return
e2e_wait_no_window '^Delete$'
e2e_wait_active "$glossary"
save_and_expect ' APPLE   Red fruit\r\n DOG     Barking animal\r\n'

# A command chosen in the menu (Edit, Add by its mnemonic), then Up and
# Delete in the list: FOX goes in last, Up makes DOG current.
e2e_key alt+e
sleep 0.3
e2e_key a
e2e_wait_active '^Add$'
e2e_type 'fox'
e2e_key Tab
e2e_type 'Red animal'
e2e_key Return
e2e_wait_no_window '^Add$'
e2e_wait_active "$glossary"
e2e_key Up
e2e_key Delete
e2e_wait_active '^Delete$'
e2e_key Return
e2e_wait_no_window '^Delete$'
e2e_wait_active "$glossary"
save_and_expect ' APPLE   Red fruit\r\n FOX     RED ANIMAL\r\n'

# A stray character in the list changes nothing: no filter opens, the
# current row stays (FOX, the last), and Home, Delete still act in the list.
e2e_type 'a'
e2e_key Home
e2e_key Delete
e2e_wait_active '^Delete$'
e2e_key Return
e2e_wait_no_window '^Delete$'
e2e_wait_active "$glossary"
save_and_expect ' FOX     RED ANIMAL\r\n'

e2e_key alt+x
e2e_wait_exit
