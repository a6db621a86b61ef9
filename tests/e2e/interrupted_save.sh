#!/bin/sh
# The in-place save and what guards it, in the built program:
#   - a glossary in a folder that does not let the user replace it (as root:
#     a sticky 1777 folder holding root's 0666 file, saved by user 65534;
#     otherwise a read-only folder) is saved in place and keeps its owner;
#   - the program killed half way through that overwrite (the preloaded
#     library cuts the write and sends SIGKILL) leaves a cut file and a
#     journal; the next start puts the old bytes back and says so in a box;
#   - a file changed by another program is not overwritten before the user
#     says Yes to the question, whose default (Return) is No.
#
#   interrupted_save.sh MIREXA FAIL_SHIM
. "$(dirname "$0")/lib.sh"
shim=${2:?path to the fail shim}

files="$E2E_DIR/files"
glossary="$files/g.mrx"
state="$E2E_DIR/state"
mkdir -p "$files" "$state" "$E2E_DIR/home" "$E2E_DIR/settings" "$E2E_DIR/runtime"
old=' ABC     FIRST\r\n ZED     LAST\r\n'
printf "$old" >"$glossary"
if [ "$(id -u)" -eq 0 ]; then
  # User 65534 runs copies of the program and the library: the build tree
  # may be closed to it.
  e2e_copy_for_other_user "$E2E_PROGRAM" "$shim"
  shim="$E2E_DIR/bin/$(basename "$shim")"
  chmod 1777 "$files"
  chmod 666 "$glossary"
  chown -R 65534:65534 "$state" "$E2E_DIR/home" "$E2E_DIR/settings" "$E2E_DIR/runtime"
  runner="$E2E_DIR/as-nobody"
  printf '#!/bin/sh\nexec setpriv --reuid=65534 --regid=65534 --clear-groups "%s" "$@"\n' \
    "$E2E_DIR/bin/$(basename "$E2E_PROGRAM")" >"$runner"
  chmod 755 "$runner"
  E2E_RUN=$runner
else
  chmod 555 "$files"
fi
owner=$(stat -c %u:%g "$glossary")
inode=$(stat -c %i "$glossary")

# The versions and unsaved-work folders beside the journals are no journals.
journals() { ls -A "$state/mirexa" 2>/dev/null | grep -v '^versions$' | grep -v '^unsaved$'; }
has_journal() { [ -n "$(journals)" ]; }

e2e_start_display

# 1. Killed half way through the overwrite.
e2e_start_program "XDG_STATE_HOME=$state" "LD_PRELOAD=$shim" "MIREXA_FAIL_DIR=$files" \
  MIREXA_FAIL_KIND=write MIREXA_FAIL_NTH=1 MIREXA_FAIL_CUT=1 -- "$glossary"
e2e_wait_active "g\\.mrx\\]\$"
e2e_expect_preloaded
e2e_add_entry AAA NEW
e2e_key F2
e2e_wait "the program killed by the cut write" e2e_program_ended
now=$(e2e_hex "$glossary")
[ "$now" != "$(e2e_text_hex "$old")" ] || e2e_fail "the write was not cut: the file is the old one"
has_journal || e2e_fail "no journal was left by the killed save"

# 2. The next start puts the old bytes back and tells the user. (The entry
# that the killed run kept as unsaved work is not what this test is about.)
rm -f "$state/mirexa/unsaved/"*
e2e_start_program "XDG_STATE_HOME=$state" -- "$glossary"
e2e_wait "the box about the interrupted save" e2e_box_active
e2e_expect_bytes "$glossary" "$old"
has_journal && e2e_fail "the journal is still there: $(journals)"
e2e_key Return
e2e_wait_active "g\\.mrx\\]\$"

# 3. A whole in-place save keeps the owner and the inode.
e2e_add_entry BBB SAVED
e2e_key F2
e2e_wait "the save" test "$(e2e_hex "$glossary")" = \
  "$(e2e_text_hex ' ABC     FIRST\r\n BBB     SAVED\r\n ZED     LAST\r\n')"
[ "$(stat -c %u:%g "$glossary")" = "$owner" ] || e2e_fail "owner $(stat -c %u:%g "$glossary"), was $owner"
[ "$(stat -c %i "$glossary")" = "$inode" ] || e2e_fail "the glossary is another file now"
[ -z "$(ls -A "$files" | grep -v '^g\.mrx$')" ] || e2e_fail "left in the folder: $(ls -A "$files")"
has_journal && e2e_fail "a journal was left by a whole save"

# 4. Another program changes the file: Return keeps it, Yes overwrites it.
sleep 0.05
theirs=' OTHER   PROGRAM WROTE THIS\r\n'
printf "$theirs" >"$glossary"
e2e_add_entry CCC MINE
e2e_key F2
e2e_wait "the question" e2e_box_active
e2e_key Return
e2e_wait "the question to close" e2e_no_box
e2e_expect_bytes "$glossary" "$theirs"
e2e_wait_window '^Mirexa - \[<.*g\.mrx>\]$'
e2e_key F2
e2e_wait "the question again" e2e_box_active
e2e_key y
e2e_wait "the question to close" e2e_no_box
e2e_wait_window "^Mirexa - \\[$glossary\\]\$"
e2e_expect_bytes "$glossary" ' ABC     FIRST\r\n BBB     SAVED\r\n CCC     MINE\r\n ZED     LAST\r\n'
e2e_key alt+x
e2e_wait_exit
