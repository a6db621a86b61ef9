#!/bin/sh
# Adds two entries with the keyboard, saves the untitled document with F2
# (which asks for a name), checks the glossary's bytes (sorted, CR LF), and
# finds the same document again at the next start.
. "$(dirname "$0")/lib.sh"

add_entry() {
  e2e_add_entry "$1" "$2"
  e2e_wait_active '^Mirexa'
}

e2e_start_display
e2e_start_program
e2e_wait_window '^Mirexa$'
e2e_wait_active '^Mirexa$'

add_entry zed 'last one'
add_entry abc first
# The modified mark: the caption in angle brackets.
e2e_wait_window '^Mirexa - \[<>\]$'

glossary="$E2E_DIR/words.mrx"
e2e_key F2
e2e_wait_active '^File Save As$'
e2e_type "$glossary"
e2e_key Return
e2e_wait_file "$glossary"
e2e_wait_window "^Mirexa - \\[$glossary\\]\$"
e2e_expect_bytes "$glossary" ' ABC     FIRST\r\n ZED     LAST ONE\r\n'

e2e_key alt+x
e2e_wait_exit
e2e_expect_settings_header "$E2E_DIR/settings/MIREXA.SET" 1

# The next start restores the document from the settings file.
e2e_start_program
e2e_wait_window "^Mirexa - \\[$glossary\\]\$"
e2e_wait_active "$glossary"
e2e_key alt+x
e2e_wait_exit
e2e_expect_bytes "$glossary" ' ABC     FIRST\r\n ZED     LAST ONE\r\n'
