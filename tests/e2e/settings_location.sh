#!/bin/sh
# Where the settings file goes: beside the executable without SETTING, in
# the directory SETTING names otherwise, and named after the executable.
. "$(dirname "$0")/lib.sh"

mkdir -p "$E2E_DIR/bin" "$E2E_DIR/elsewhere"
cp "$E2E_PROGRAM" "$E2E_DIR/bin/mirexa"
cp "$E2E_PROGRAM" "$E2E_DIR/bin/glossy"

start_and_exit() {
  e2e_start_program "$@"
  e2e_wait_window '^Mirexa$'
  e2e_wait_active '^Mirexa$'
  e2e_key alt+x
  e2e_wait_exit
}

e2e_start_display

E2E_RUN="$E2E_DIR/bin/mirexa"
start_and_exit SETTING=
e2e_expect_settings_header "$E2E_DIR/bin/MIREXA.SET" 1

start_and_exit "SETTING=$E2E_DIR/elsewhere/"
e2e_expect_settings_header "$E2E_DIR/elsewhere/MIREXA.SET" 1

# The variable's name is found whatever its case.
rm "$E2E_DIR/elsewhere/MIREXA.SET"
start_and_exit SETTING= "setting=$E2E_DIR/elsewhere"
e2e_expect_settings_header "$E2E_DIR/elsewhere/MIREXA.SET" 1

E2E_RUN="$E2E_DIR/bin/glossy"
start_and_exit "SETTING=$E2E_DIR/elsewhere"
settings="$E2E_DIR/elsewhere/GLOSSY.SET"
e2e_wait_file "$settings"
header=$(e2e_hex "$settings" | cut -c1-46)
[ "$header" = "$(e2e_text_hex '\025\000GLOSSY v2.4 settings\032')" ] || e2e_fail "GLOSSY header: $header"
