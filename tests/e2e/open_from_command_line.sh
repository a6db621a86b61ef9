#!/bin/sh
# Glossaries named on the command line open after the desktop is restored,
# each in a new document window, the last one active; a relative name is
# taken against the directory the program starts in, a name after "--" may
# start with a dash, and a name that is not UTF-8 keeps its bytes. At a
# first start the files take the place of the empty untitled document.
. "$(dirname "$0")/lib.sh"

mkdir -p "$E2E_DIR/g"
printf ' ABC     FIRST\r\n' >"$E2E_DIR/b.mrx"
printf ' XYZ     LAST\r\n' >"$E2E_DIR/g/A.MRX"
latin=$(printf '%s/caf\351.MRX' "$E2E_DIR")
printf ' K       LATIN\r\n' >"$latin"
printf ' D       DASH\r\n' >"$E2E_DIR/-odd.mrx"

e2e_start_display
# The program starts in $E2E_DIR: b.mrx is found there.
e2e_start_program -- b.mrx "$E2E_DIR/g/A.MRX"
# The last one is active, and maximized as the start-up document would be.
e2e_wait_window "^Mirexa - \\[$E2E_DIR/g/A.MRX\\]\$"
e2e_wait_active "$E2E_DIR/g/A.MRX"
# Ctrl+F4 closes A.MRX: b.mrx comes up, maximized, and no untitled window
# is left behind it once that is closed too.
e2e_key ctrl+F4
e2e_wait_window "^Mirexa - \\[$E2E_DIR/b.mrx\\]\$"
e2e_key ctrl+F4
e2e_wait_window '^Mirexa$'
e2e_key alt+x
e2e_wait_exit
settings="$E2E_DIR/settings/MIREXA.SET"
e2e_expect_settings_header "$settings" 0

rm "$settings"
e2e_start_program -- b.mrx "$E2E_DIR/g/A.MRX"
e2e_wait_window "^Mirexa - \\[$E2E_DIR/g/A.MRX\\]\$"
e2e_wait_active "$E2E_DIR/g/A.MRX"
e2e_key alt+x
e2e_wait_exit
# The two files only, stacked in the order they opened.
e2e_expect_settings_header "$settings" 2
# A name's length byte before it may be printable: each name starts at $E2E_DIR.
names=$(tr -c '[:print:]' '\n' <"$settings" | grep -oE "$E2E_DIR/.*\.(mrx|MRX)\$" | uniq |
  tr '\n' ' ')
[ "$names" = "$E2E_DIR/b.mrx $E2E_DIR/g/A.MRX " ] || e2e_fail "documents in the settings file: $names"

# The next start restores those two first, then opens the new ones on top;
# after "--" a name may start with a dash.
e2e_start_program -- "$latin" -- -odd.mrx
e2e_wait_window "^Mirexa - \\[$E2E_DIR/-odd\\.mrx\\]\$"
e2e_wait_active "$E2E_DIR/-odd\\.mrx"
e2e_key alt+x
e2e_wait_exit
e2e_expect_settings_header "$settings" 4
grep -aqF "$E2E_DIR/-odd.mrx" "$settings" || e2e_fail "-odd.mrx is not in the settings file"
grep -aqF "$latin" "$settings" || e2e_fail "the name's bytes are not in the settings file"
# Nothing was written to the glossaries.
e2e_expect_bytes "$E2E_DIR/b.mrx" ' ABC     FIRST\r\n'
e2e_expect_bytes "$latin" ' K       LATIN\r\n'
e2e_expect_bytes "$E2E_DIR/-odd.mrx" ' D       DASH\r\n'
