#!/bin/sh
# Glossaries named on the command line open after the desktop is restored,
# each in a new document window, the last one active; a relative name is
# taken against the directory the program starts in, and a name that is not
# UTF-8 keeps its bytes.
. "$(dirname "$0")/lib.sh"

mkdir -p "$E2E_DIR/g"
printf ' ABC     FIRST\r\n' >"$E2E_DIR/b.mrx"
printf ' XYZ     LAST\r\n' >"$E2E_DIR/g/A.MRX"
latin=$(printf '%s/caf\351.MRX' "$E2E_DIR")
printf ' K       LATIN\r\n' >"$latin"

e2e_start_display
# The program starts in $E2E_DIR: b.mrx is found there.
e2e_start_program -- b.mrx "$E2E_DIR/g/A.MRX"
# The last one is active, and maximized as the start-up document was.
e2e_wait_window "^Mirexa - \\[$E2E_DIR/g/A.MRX\\]\$"
e2e_wait_active "$E2E_DIR/g/A.MRX"
e2e_key alt+x
e2e_wait_exit
# The start-up document and the two files, stacked in the order they opened.
settings="$E2E_DIR/settings/MIREXA.SET"
e2e_expect_settings_header "$settings" 3
# A name's length byte before it may be printable: each name starts at $E2E_DIR.
names=$(tr -c '[:print:]' '\n' <"$settings" | grep -oE "$E2E_DIR/.*\.(mrx|MRX)\$" | uniq |
  tr '\n' ' ')
[ "$names" = "$E2E_DIR/b.mrx $E2E_DIR/g/A.MRX " ] || e2e_fail "documents in the settings file: $names"

# The next start restores those three first, then opens the new one on top.
e2e_start_program -- "$latin"
e2e_wait_window "^Mirexa - \\[$E2E_DIR/caf.*\\.MRX\\]\$"
e2e_wait_active "$E2E_DIR/caf.*\\.MRX"
e2e_key alt+x
e2e_wait_exit
e2e_expect_settings_header "$settings" 4
grep -aqF "$latin" "$settings" || e2e_fail "the name's bytes are not in the settings file"
# Nothing was written to the glossaries.
e2e_expect_bytes "$E2E_DIR/b.mrx" ' ABC     FIRST\r\n'
e2e_expect_bytes "$latin" ' K       LATIN\r\n'
