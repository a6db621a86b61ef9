#!/bin/sh
# The filter bar's keys with real keys: Ctrl+L opens it; in its text
# BackSpace, Home, Delete and End edit the text; Insert there is Add, and
# once the dialog is gone the list has the keyboard (Down, Delete act on
# the shown entry below the new one); Page Down and Up there move the
# list's current row as in the list; Ctrl+Z there is the glossary's Undo;
# F2 there saves; Esc closes the bar.
. "$(dirname "$0")/lib.sh"

glossary="$E2E_DIR/g.mrx"
printf ' APPLE   Red fruit\r\n CAT     Purring animal\r\n DOG     Barking animal\r\n EEL     Long fish\r\n ZOO     Animal park\r\n' >"$glossary"

e2e_start_display
e2e_start_program -- "$glossary"
e2e_wait_window "^Mirexa - \\[$glossary\\]\$"
e2e_wait_active "$glossary"

modified() { e2e_wait_window "^Mirexa - \\[<$glossary>\\]\$"; }
delete_current() {
  e2e_key Delete
  e2e_wait_active '^Delete$'
  e2e_key Return
  e2e_wait_no_window '^Delete$'
  e2e_wait_active "$glossary"
}

e2e_key ctrl+l
# "animalz", BackSpace, Home, Delete: "nimal" shows CAT, DOG and ZOO.
e2e_type 'animalz'
e2e_key BackSpace Home Delete End
# Insert in the bar is Add: ANT goes in among the shown rows and is current.
e2e_key Insert
e2e_wait_active '^Add$'
e2e_type 'ant'
e2e_key Tab
e2e_type 'Small animal'
e2e_key Return
e2e_wait_no_window '^Add$'
e2e_wait_active "$glossary"
modified
# The list has the keyboard: Down makes CAT current, Delete takes it.
e2e_key Down
delete_current
# Page Down in the bar goes to the list and to its last shown row, ZOO.
e2e_key ctrl+l
e2e_key Next
delete_current
# Up in the bar: from DOG, now the last shown row, up to ANT.
e2e_key ctrl+l
e2e_key Up
delete_current
# Ctrl+Z in the bar takes the delete of ANT back, not the text's typing.
e2e_key ctrl+l
e2e_key ctrl+z
# F2 in the bar saves, Esc closes it.
e2e_key F2
e2e_wait_window "^Mirexa - \\[$glossary\\]\$"
e2e_expect_bytes "$glossary" ' ANT     SMALL ANIMAL\r\n APPLE   Red fruit\r\n DOG     Barking animal\r\n EEL     Long fish\r\n'
e2e_key Escape
# The whole list again, the list with the keyboard: End, Delete takes EEL.
e2e_key End
delete_current
e2e_key F2
e2e_wait_window "^Mirexa - \\[$glossary\\]\$"
e2e_expect_bytes "$glossary" ' ANT     SMALL ANIMAL\r\n APPLE   Red fruit\r\n DOG     Barking animal\r\n'

e2e_key alt+x
e2e_wait_exit
