#!/bin/sh
# At scale factor 2 on a 1280 x 900 screen (640 x 450 in the program's
# pixels) every window the program shows lies wholly on the screen, its
# frame included: the main window, the entry and search dialogs, the file
# dialog, the import preview (which scrolls inside instead of growing) and
# the message boxes.
. "$(dirname "$0")/lib.sh"

table="$E2E_DIR/table.csv"
printf 'Key,Description\nXYZ,from the table\nABC,again\n' >"$table"

E2E_SCREEN=1280x900x24 e2e_start_display
e2e_start_program QT_SCALE_FACTOR=2
e2e_wait_window '^Mirexa$'
e2e_wait_active '^Mirexa$'

# The frame of the active window: left top right bottom, in screen pixels
# (xwininfo's client rectangle and the frame's extents around it).
frame_of_active() {
  id=$(xdotool getactivewindow)
  info=$(xwininfo -id "$id")
  x=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p')
  w=$(echo "$info" | sed -n 's/^ *Width: *//p')
  h=$(echo "$info" | sed -n 's/^ *Height: *//p')
  extents=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$extents" ] || extents=0,0,0,0
  IFS=, read -r fl fr ft fb <<EXTENTS
$extents
EXTENTS
  echo "$((x - fl)) $((y - ft)) $((x + w + fr)) $((y + h + fb))"
}

expect_on_screen() {
  what=$1
  # The window manager frames and places a window a moment after it maps.
  on_screen() {
    set -- $(frame_of_active)
    [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ "$3" -le 1280 ] && [ "$4" -le 900 ]
  }
  e2e_poll on_screen || e2e_fail "$what is not on the 1280 x 900 screen: frame $(frame_of_active)"
  e2e_log "$what: frame $(frame_of_active)"
}

# Opens a window with keys, checks it and closes it with Esc.
check_window() {
  title=$1
  shift
  e2e_key "$@"
  e2e_wait_active "$title"
  expect_on_screen "$title"
  e2e_key Escape
  e2e_wait_no_window "$title"
  e2e_wait_active '^Mirexa - \[<>\]$'
}

expect_on_screen "the main window"
# Two entries, typed into the Add dialog.
for entry in abc def; do
  e2e_key Insert
  e2e_wait_active '^Add$'
  expect_on_screen "the Add dialog"
  e2e_type "$entry"
  e2e_key Tab
  e2e_type "entry $entry"
  e2e_key Return
  e2e_wait_no_window '^Add$'
  e2e_wait_active '^Mirexa - \[<>\]$'
done
check_window '^Change$' Return
check_window '^Delete$' Delete
check_window '^Find$' ctrl+f
check_window '^Find Description$' ctrl+s
check_window '^About this program$' F1
check_window '^Memory usage$' alt+h m

# The import preview, larger than the screen at this scale.
e2e_wait_active '^Mirexa - \[<>\]$'
e2e_key alt+f i
e2e_wait_active '^Import$'
e2e_type "$table"
e2e_key Return
e2e_wait_active '^Import preview$'
expect_on_screen "the import preview"
e2e_key Escape
e2e_wait_no_window '^Import preview$'

e2e_wait_active '^Mirexa - \[<>\]$'
e2e_key alt+x
e2e_wait_active '^MIREXA$'
expect_on_screen "the question before closing"
e2e_key Escape
e2e_wait_active '^Mirexa - \[<>\]$'

# The file dialog, last: File Open makes a new window first, and a cancelled
# dialog leaves that new, empty window in front.
e2e_key F3
e2e_wait_active '^File Open$'
expect_on_screen '^File Open$'
e2e_key Escape
e2e_wait_no_window '^File Open$'
e2e_key alt+x
# The edited glossary asks; the key goes once the box has the focus.
e2e_wait "the close question" e2e_box_active
e2e_key n
e2e_wait_exit
