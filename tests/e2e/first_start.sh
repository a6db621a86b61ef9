#!/bin/sh
# First start without a settings file: one untitled document; Alt+X ends the
# program with exit code 0 and writes MIREXA.SET with its header.
. "$(dirname "$0")/lib.sh"

e2e_start_display
e2e_start_program
e2e_wait_window '^Mirexa$'
e2e_wait_active '^Mirexa$'
[ "$(e2e_window_count '^Mirexa')" -eq 1 ] || e2e_fail "more than one window at start"
[ ! -e "$E2E_DIR/settings/MIREXA.SET" ] || e2e_fail "settings file written at start"

e2e_key alt+x
e2e_wait_exit
e2e_wait_file "$E2E_DIR/settings/MIREXA.SET"
e2e_expect_settings_header "$E2E_DIR/settings/MIREXA.SET" 1

# Ctrl+F4 closes the document; exiting with none open saves an empty
# desktop, and the next start opens no document either.
e2e_start_program
e2e_wait_window '^Mirexa$'
e2e_wait_active '^Mirexa$'
e2e_key ctrl+F4
e2e_key alt+x
e2e_wait_exit
e2e_expect_settings_header "$E2E_DIR/settings/MIREXA.SET" 0

e2e_start_program
e2e_wait_window '^Mirexa$'
e2e_wait_active '^Mirexa$'
e2e_key alt+x
e2e_wait_exit
e2e_expect_settings_header "$E2E_DIR/settings/MIREXA.SET" 0
