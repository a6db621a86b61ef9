#!/bin/sh
# What the journal of in-place saves does in the built program, as the
# current user:
#   - a glossary with two names (hard links) is saved in place: the other
#     name sees the save, and no journal is left;
#   - the program killed half way through such a save (the preloaded library
#     cuts the write and sends SIGKILL), then another program rewrites the
#     file: the next start does not put the old bytes back over it, but asks;
#     Return (No) keeps the file and the content from before the save, which
#     goes beside the journals, and the start after it asks nothing;
#   - a journal folder that others may write is refused: an in-place save says
#     so in a box and leaves the file and the folder as they were.
#
#   journal_rules.sh MIREXA FAIL_SHIM
. "$(dirname "$0")/lib.sh"
shim=${2:?path to the fail shim}

files="$E2E_DIR/files"
glossary="$files/g.mrx"
second="$files/h.mrx"
state="$E2E_DIR/state"
mkdir -p "$files" "$state"
old=' ABC     FIRST\r\n ZED     LAST\r\n'
saved=' ABC     FIRST\r\n BBB     SAVED\r\n ZED     LAST\r\n'
theirs=' OTHER   PROGRAM WROTE THIS\r\n'
printf "$old" >"$glossary"
ln "$glossary" "$second"

journals() { ls -A "$state/mirexa" 2>/dev/null | grep '\.journal$'; }
doc_shown() { e2e_active_is "g\\.mrx\\]\$"; }

e2e_start_display

# 1. Saved through one name, seen through the other.
e2e_start_program "XDG_STATE_HOME=$state" -- "$glossary"
e2e_wait_active "g\\.mrx\\]\$"
e2e_add_entry BBB SAVED
e2e_key F2
e2e_wait "the save" test "$(e2e_hex "$second")" = "$(e2e_text_hex "$saved")"
e2e_expect_bytes "$glossary" "$saved"
[ "$(stat -c %h "$glossary")" = 2 ] || e2e_fail "the glossary has $(stat -c %h "$glossary") names now"
[ "$(stat -c %i "$glossary")" = "$(stat -c %i "$second")" ] || e2e_fail "the names are two files now"
[ -z "$(journals)" ] || e2e_fail "a journal was left by a whole save: $(journals)"
[ "$(stat -c %a "$state/mirexa")" = 700 ] || e2e_fail "journal folder mode $(stat -c %a "$state/mirexa")"
e2e_key alt+x
e2e_wait_exit

# 2. Killed half way through the overwrite, then another program rewrites the file.
e2e_start_program "XDG_STATE_HOME=$state" "LD_PRELOAD=$shim" "MIREXA_FAIL_DIR=$files" \
  MIREXA_FAIL_KIND=write MIREXA_FAIL_NTH=1 MIREXA_FAIL_CUT=1 -- "$glossary"
e2e_wait_active "g\\.mrx\\]\$"
e2e_add_entry CCC CUT
e2e_key F2
e2e_wait "the program killed by the cut write" e2e_program_ended
[ "$(e2e_hex "$glossary")" != "$(e2e_text_hex "$saved")" ] || e2e_fail "the write was not cut"
[ -n "$(journals)" ] || e2e_fail "no journal was left by the killed save"
inode=$(stat -c %i "$glossary")
printf "$theirs" >"$glossary"
[ "$(stat -c %i "$glossary")" = "$inode" ] || e2e_fail "the rewrite made another file"

# 3. The next start asks; Return is No: the file stays theirs. (The entry
# that the killed run kept as unsaved work is not what this test is about.)
rm -f "$state/mirexa/unsaved/"*
e2e_start_program "XDG_STATE_HOME=$state" -- "$glossary"
e2e_wait "the question about the changed file" e2e_box_active
e2e_expect_bytes "$glossary" "$theirs"
e2e_key Return
e2e_wait_active "g\\.mrx\\]\$"
e2e_expect_bytes "$glossary" "$theirs"
[ -z "$(journals)" ] || e2e_fail "the journal is still there after No: $(journals)"
kept=$(ls -A "$state/mirexa" | grep -e '^[0-9a-f]\{16\}-1-g\.mrx$')
[ -n "$kept" ] || e2e_fail "the content from before the save was not kept: $(ls -A "$state/mirexa")"
e2e_expect_bytes "$state/mirexa/$kept" "$saved"
e2e_key alt+x
e2e_wait_exit

# 4. Asked once: the next start asks nothing.
e2e_start_program "XDG_STATE_HOME=$state" -- "$glossary"
e2e_wait_active "g\\.mrx\\]\$"
sleep 0.5
e2e_no_box || e2e_fail "asked again"

# 5. A journal folder that others may write is refused and left as it was.
chmod 777 "$state/mirexa"
before=$(stat -c %Y.%y "$state/mirexa")
e2e_add_entry DDD REFUSED
e2e_key F2
e2e_wait "the box about the refused save" e2e_box_active
e2e_expect_bytes "$glossary" "$theirs"
e2e_expect_bytes "$state/mirexa/$kept" "$saved"
# The versions folder of the earlier saves stays as it was, and so does the
# unsaved-work folder.
[ "$(ls -A "$state/mirexa" | grep -v '^versions$' | grep -v '^unsaved$')" = "$kept" ] ||
  e2e_fail "the refused folder holds $(ls -A "$state/mirexa")"
[ "$(stat -c %Y.%y "$state/mirexa")" = "$before" ] || e2e_fail "the refused folder was changed"
e2e_key Return
e2e_wait "the box to close" e2e_no_box
