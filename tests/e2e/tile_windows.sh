#!/bin/sh
# Tiling through the Window menu: four documents, Tile Vertical makes a two
# by two grid with the active window at the top left and the one below it
# in the stacking order under it; Tile Horizontal of three makes three rows.
# The settings file written at exit holds every window's rectangle, and the
# character cell of every list that has drawn rows is the font record's
# height.
. "$(dirname "$0")/lib.sh"

settings="$E2E_DIR/settings/MIREXA.SET"

# Visible windows of the program (its menus are windows of their own).
program_windows() { xdotool search --onlyvisible --class mirexa 2>/dev/null | wc -l; }
more_windows_than() { [ "$(program_windows)" -gt "$1" ]; }
windows_back_to() { [ "$(program_windows)" -le "$1" ]; }

# Opens a menu with Alt and its letter and chooses an item by its letter,
# waiting for the popup so that the letter reaches it.
menu_command() {
  before=$(program_windows)
  e2e_key "alt+$1"
  e2e_wait "the menu to open" more_windows_than "$before"
  e2e_key "$2"
  e2e_wait "the menu to close" windows_back_to "$before"
}

open_file() {
  e2e_key F3
  e2e_wait_active '^File Open$'
  e2e_type "$1"
  e2e_key Return
  e2e_wait_window "^Mirexa - \\[$1\\]\$"
}

e2e_start_display
e2e_start_program
e2e_wait_window '^Mirexa$'
e2e_wait_active '^Mirexa$'
# The first, untitled document stays empty and at the bottom.
for name in a b c; do
  printf ' %s       ENTRY\r\n' "$name" >"$E2E_DIR/$name.mrx"
  open_file "$E2E_DIR/$name.mrx"
done
menu_command w v
e2e_key alt+x
e2e_wait_exit
e2e_wait_file "$settings"
e2e_expect_settings_header "$settings" 4
windows=$(e2e_settings_windows "$settings")
e2e_log "after Tile Vertical: $windows"

# Sorted by stacking number, top first.
set -- $(printf '%s\n' "$windows" | sort -rn | tr '\n' ' ')
[ "$#" -eq 36 ] || e2e_fail "four documents expected: $windows"
check_cell() {  # stacking style left top width height record cellw cellh
  [ "$2" = 4300000 ] || e2e_fail "window $1 not normal: style $2"
  [ "$7" = 15 ] || e2e_fail "window $1: record height $7"
  # The empty document never selects its font, so it keeps the cell 1 x 1.
  [ "$1" = 1 ] && return
  [ "$9" = 15 ] || e2e_fail "window $1: cell height $9, not the record's 15"
  [ "$8" -gt 1 ] || e2e_fail "window $1: cell width $8"
}
top_left="$1 $2 $3 $4 $5 $6"
check_cell $1 $2 $3 $4 $5 $6 $7 $8 $9; shift 9
below="$1 $2 $3 $4 $5 $6"
check_cell $1 $2 $3 $4 $5 $6 $7 $8 $9; shift 9
top_right="$1 $2 $3 $4 $5 $6"
check_cell $1 $2 $3 $4 $5 $6 $7 $8 $9; shift 9
bottom_right="$1 $2 $3 $4 $5 $6"
check_cell $1 $2 $3 $4 $5 $6 $7 $8 $9

# The grid: the top window at the top left, the next one under it, the
# other two in the right column.
set -- $top_left
[ "$3 $4" = "0 0" ] || e2e_fail "top window not at the top left: $top_left"
w=$5 h=$6
set -- $below
[ "$3 $4" = "0 $h" ] || e2e_fail "second window not under the first: $below"
set -- $top_right
[ "$3 $4" = "$w 0" ] || e2e_fail "third window not at the top right: $top_right"
set -- $bottom_right
[ "$3" = "$w" ] && [ "$4" -ge $((h - 1)) ] && [ "$4" -le $((h + 1)) ] ||
  e2e_fail "fourth window not at the bottom right: $bottom_right"

# The next start restores them there; with one closed, Tile Horizontal
# stacks the three full width.
e2e_start_program
e2e_wait_window '^Mirexa$'
e2e_wait_active '^Mirexa$'
e2e_key ctrl+F4
menu_command w h
e2e_key alt+x
e2e_wait_exit
e2e_expect_settings_header "$settings" 3
windows=$(e2e_settings_windows "$settings")
e2e_log "after Tile Horizontal: $windows"
set -- $(printf '%s\n' "$windows" | sort -rn | tr '\n' ' ')
[ "$3 $4" = "0 0" ] || e2e_fail "top window not at the top: $windows"
width=$5 y=$(($4 + $6))
shift 9
for _ in 1 2; do
  [ "$3" = 0 ] && [ "$4" = "$y" ] && [ "$5" = "$width" ] ||
    e2e_fail "windows not stacked full width: $windows"
  y=$(($4 + $6))
  shift 9
done
