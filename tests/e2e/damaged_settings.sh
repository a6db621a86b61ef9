#!/bin/sh
# A damaged (empty) settings file: the load message appears over the frame;
# once it is answered the program carries on with one new document and
# writes a sound file at exit.
. "$(dirname "$0")/lib.sh"

settings="$E2E_DIR/settings/MIREXA.SET"
mkdir -p "$E2E_DIR/settings"
: >"$settings"

e2e_one_window() { [ "$(e2e_window_count "^mirexa$")" -eq 1 ]; }

e2e_start_display
e2e_start_program
# The box is captioned MIREXA, the frame Mirexa: two windows of that name.
e2e_wait "the load message" e2e_has_windows '^mirexa$' 2
e2e_key Return
e2e_wait "the load message to close" e2e_one_window
e2e_wait_active '^Mirexa$'

e2e_key alt+x
e2e_wait_exit
e2e_wait_file "$settings"
e2e_expect_settings_header "$settings" 1
