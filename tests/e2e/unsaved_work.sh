#!/bin/sh
# Unsaved work survives a kill, in the built program:
#   - a second Add soon after the first is kept too, with no event after it;
#   - killed with SIGKILL 12 seconds after an Add, the next start offers the
#     kept work; Return (Yes) brings it back into the glossary's window,
#     modified, and F2 saves the added entries; the kept file then goes;
#   - an untitled window's work comes back untitled;
#   - a normal end leaves nothing in the unsaved-work folder.
#
#   unsaved_work.sh MIREXA
. "$(dirname "$0")/lib.sh"

files="$E2E_DIR/files"
glossary="$files/g.mrx"
state="$E2E_DIR/state"
unsaved="$state/mirexa/unsaved"
mkdir -p "$files" "$state"
printf ' ABC     FIRST\r\n' >"$glossary"

kept() { ls -A "$unsaved" 2>/dev/null | grep '\.unsaved$'; }
none_kept() { [ -z "$(kept)" ]; }
kept_holds() { cat "$unsaved"/*.unsaved 2>/dev/null | grep -aq "$1"; }
kill_program() {
  kill -KILL "$E2E_PROGRAM_PID"
  e2e_wait "the program killed" e2e_program_ended
  wait "$E2E_PROGRAM_PID" 2>/dev/null
}

e2e_start_display

# 1. Killed 12 seconds after an Add.
e2e_start_program "XDG_STATE_HOME=$state" -- "$glossary"
e2e_wait_active "g\\.mrx\\]\$"
e2e_add_entry MORE SOON
e2e_wait "the first Add kept" kept_holds 'MORE    SOON'
# Within the least time between two writes: written once that time is up,
# with no key or click to wake the program.
e2e_add_entry NEW ADDED
e2e_wait "the second Add kept" kept_holds 'NEW     ADDED'
sleep 12
kill_program
[ -n "$(kept)" ] || e2e_fail "nothing was kept in $unsaved"
[ "$(stat -c %a "$unsaved")" = 700 ] || e2e_fail "folder mode $(stat -c %a "$unsaved")"
[ "$(stat -c %a "$unsaved/$(kept)")" = 600 ] || e2e_fail "file mode $(stat -c %a "$unsaved/$(kept)")"
e2e_expect_bytes "$glossary" ' ABC     FIRST\r\n'

# 2. The next start offers it; Return brings it back, F2 saves it.
e2e_start_program "XDG_STATE_HOME=$state" -- "$glossary"
e2e_wait "the offer of the unsaved work" e2e_box_active
e2e_key Return
e2e_wait_active "\\[<$glossary>\\]\$"
e2e_key F2
e2e_wait "the save" test "$(e2e_hex "$glossary")" = \
  "$(e2e_text_hex ' ABC     FIRST\r\n MORE    SOON\r\n NEW     ADDED\r\n')"
e2e_wait "the kept work to go after the save" none_kept
e2e_key alt+x
e2e_wait_exit
none_kept || e2e_fail "left after a normal end: $(kept)"

# 3. An untitled window, killed: its work comes back untitled.
e2e_start_program "XDG_STATE_HOME=$state"
e2e_wait_active "g\\.mrx\\]\$"
e2e_key alt+f
e2e_key n
e2e_wait_active "^Mirexa\$"
e2e_add_entry UNT TITLED
e2e_wait "the untitled work kept" kept_holds 'UNT     TITLED'
kill_program
e2e_start_program "XDG_STATE_HOME=$state"
e2e_wait "the offer of the untitled work" e2e_box_active
e2e_key Return
e2e_wait_active "\\[<>\\]\$"
# Written again by this run, from the window that took it.
e2e_wait "the work kept by this run" test "$(kept | cut -d- -f1)" = "$E2E_PROGRAM_PID"
kept_holds 'UNT     TITLED' || e2e_fail "the untitled window does not hold the entry"
e2e_key alt+x
e2e_wait "the close question" e2e_box_active
e2e_key n
e2e_wait_exit
none_kept || e2e_fail "left after No and a normal end: $(kept)"
e2e_expect_bytes "$glossary" ' ABC     FIRST\r\n MORE    SOON\r\n NEW     ADDED\r\n'
