#!/bin/sh
# Next and Previous with real keys: F6 brings up the window just below the
# active one and sends the active one to the bottom, Ctrl+F6 does the same,
# Shift+F6 brings up the bottom-most one. The stacking numbers written at
# exit follow, and a start that touches nothing writes them again unchanged.
. "$(dirname "$0")/lib.sh"

settings="$E2E_DIR/settings/MIREXA.SET"

stacking() { e2e_settings_windows "$1" | awk '{ printf "%s ", $1 }'; }

open_file() {
  e2e_key F3
  e2e_wait_active '^File Open$'
  e2e_type "$1"
  e2e_key Return
  e2e_wait_window "^Mirexa - \\[$1\\]\$"
}
shows() { e2e_wait_window "^Mirexa - \\[$E2E_DIR/$1.mrx\\]\$"; }

e2e_start_display
e2e_start_program
e2e_wait_window '^Mirexa$'
e2e_wait_active '^Mirexa$'
# The first start's untitled document at the bottom, then a, b and c, each
# maximized over the one before.
for name in a b c; do
  printf ' %s       ENTRY\r\n' "$name" >"$E2E_DIR/$name.mrx"
  open_file "$E2E_DIR/$name.mrx"
done
# Stacking order, bottom first: untitled a b c.
e2e_key F6          # c to the bottom: c untitled a b
shows b
e2e_key ctrl+F6     # b to the bottom: b c untitled a
shows a
e2e_key shift+F6    # the bottom-most up: c untitled a b
shows b
e2e_key alt+x
e2e_wait_exit
e2e_wait_file "$settings"
e2e_expect_settings_header "$settings" 4
# Oldest first: untitled, a, b, c.
got=$(stacking "$settings")
[ "$got" = "2 3 4 1 " ] || e2e_fail "stacking numbers after F6, Ctrl+F6, Shift+F6: $got"
before=$(e2e_settings_windows "$settings")

# A start that touches nothing writes the same windows back.
e2e_start_program
shows b
e2e_key alt+x
e2e_wait_exit
after=$(e2e_settings_windows "$settings")
[ "$after" = "$before" ] || e2e_fail "the restart moved the windows: $before / $after"
e2e_log "ok: $got"
