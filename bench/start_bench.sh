#!/bin/sh
# Start-up, memory and many windows, each against its floor, side by side in
# one run (mirexa_process_bench runs the two programs alternately), on a
# private X server with a window manager:
#
#   - CPU time of the whole process (all threads, user and system) from start
#     to the first paint of one restored document of 16380 entries, against
#     the bare Qt MDI window (mirexa_minimal_mdi, which ends after the first
#     paint of its one maximized child);
#   - resident memory (Rss of /proc/PID/smaps_rollup) at that first paint,
#     the same two programs stopped there, and what mirexa holds over the
#     bare window as a multiple of the glossary file's size;
#   - CPU of 20 restored documents of 16380 entries each against a bare
#     QMdiArea handed 20 subwindows (mirexa_minimal_mdi --windows 20);
#   - CPU of 4000 restored documents against 2000 (small glossaries).
#
# usage: bench/start_bench.sh path/to/mirexa path/to/mirexa_minimal_mdi \
#            path/to/mirexa_desktop_writer path/to/mirexa_process_bench
# BEFORE=path/to/another/mirexa also measures that build against the same
# floors and against this one, in the same run (its memory figure needs
# MIREXA_QUIT_AFTER_FIRST_PAINT=stop). RUNS (default 30), MEMORY_RUNS (10),
# MANY_RUNS (20, for the 20 documents) and LARGE_RUNS (3, for 2000 and 4000
# documents; 0 leaves them out) set the repetitions. Needs Xvfb, openbox,
# xdotool and xprop. Run by hand; it is not a test.
MIREXA=${1:?path to mirexa}
MINIMAL=${2:?path to mirexa_minimal_mdi}
WRITER=${3:?path to mirexa_desktop_writer}
PROCESS=${4:?path to mirexa_process_bench}
. "$(dirname "$0")/../tests/e2e/lib.sh" "$MIREXA"
E2E_TIMEOUT=60
RUNS=${RUNS:-30}
MEMORY_RUNS=${MEMORY_RUNS:-10}
MANY_RUNS=${MANY_RUNS:-20}
LARGE_RUNS=${LARGE_RUNS:-3}
BEFORE=${BEFORE:-}

e2e_start_display

# A glossary at the list's capacity, already in key order, and a settings
# file that restores just that document, made as a user makes it: close the
# first start's untitled document, open the glossary, exit.
glossary="$E2E_DIR/big.mrx"
awk 'BEGIN { for (i = 0; i < 16380; i++) printf " K%06d DESCRIPTION OF ENTRY NUMBER %d\r\n", i, i }' \
  >"$glossary"
e2e_start_program
e2e_wait_window '^Mirexa$'
e2e_wait_active '^Mirexa$'
e2e_key ctrl+F4
e2e_key F3
e2e_wait_active '^File Open$'
e2e_type "$glossary"
e2e_key Return
e2e_wait_window 'big\.mrx'
e2e_wait_active 'big\.mrx'
e2e_key alt+x
e2e_wait_exit
e2e_expect_settings_header "$E2E_DIR/settings/MIREXA.SET" 1
bytes=$(wc -c <"$glossary" | tr -d ' ')

for n in 20 2000 4000; do
  [ "$n" -gt 20 ] && [ "$LARGE_RUNS" -eq 0 ] && continue
  mkdir -p "$E2E_DIR/desktop-$n"
  entries=""
  [ "$n" -eq 20 ] && entries=16380
  "$WRITER" "$n" "$E2E_DIR/desktop-$n" $entries || e2e_fail "cannot write a desktop of $n documents"
done

# Both programs see the same display and session; mirexa its own folders.
common="QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$E2E_DIR/runtime HOME=$E2E_DIR/home"
common="$common DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_DIR/runtime/no-session-bus"
one="$common SETTING=$E2E_DIR/settings"

measure() {
  title=$1
  shift
  echo "$title"
  "$PROCESS" "$@" || e2e_fail "$title: a run failed"
}

report=$E2E_DIR/report.txt
{
  measure "CPU from start to first paint, one restored document of 16380 entries:" \
    cpu "$RUNS" mirexa $one MIREXA_QUIT_AFTER_FIRST_PAINT=1 "$MIREXA" -- \
    minimal $common "$MINIMAL"
  if [ -n "$BEFORE" ]; then
    measure "  the same, the build before:" \
      cpu "$RUNS" before $one MIREXA_QUIT_AFTER_FIRST_PAINT=1 "$BEFORE" -- \
      minimal $common "$MINIMAL"
    measure "  this build against the one before:" \
      cpu "$RUNS" mirexa $one MIREXA_QUIT_AFTER_FIRST_PAINT=1 "$MIREXA" -- \
      before $one MIREXA_QUIT_AFTER_FIRST_PAINT=1 "$BEFORE"
  fi
  measure "Resident memory at the first paint:" \
    memory "$MEMORY_RUNS" "$bytes" mirexa $one MIREXA_QUIT_AFTER_FIRST_PAINT=stop "$MIREXA" -- \
    minimal $common "$MINIMAL" --stop
  if [ -n "$BEFORE" ]; then
    measure "  the same, the build before:" \
      memory "$MEMORY_RUNS" "$bytes" before $one MIREXA_QUIT_AFTER_FIRST_PAINT=stop "$BEFORE" -- \
      minimal $common "$MINIMAL" --stop
  fi
  measure "CPU of 20 restored documents of 16380 entries against a bare QMdiArea with 20 subwindows:" \
    cpu "$MANY_RUNS" mirexa $common SETTING="$E2E_DIR/desktop-20" MIREXA_QUIT_AFTER_FIRST_PAINT=1 \
    "$MIREXA" -- bare $common "$MINIMAL" --windows 20
  if [ -n "$BEFORE" ]; then
    measure "  the same, the build before:" \
      cpu "$MANY_RUNS" before $common SETTING="$E2E_DIR/desktop-20" \
      MIREXA_QUIT_AFTER_FIRST_PAINT=1 "$BEFORE" -- bare $common "$MINIMAL" --windows 20
  fi
  if [ "$LARGE_RUNS" -gt 0 ]; then
    measure "CPU of 4000 restored documents against 2000:" \
      cpu "$LARGE_RUNS" m4000 $common SETTING="$E2E_DIR/desktop-4000" \
      MIREXA_QUIT_AFTER_FIRST_PAINT=1 "$MIREXA" -- \
      m2000 $common SETTING="$E2E_DIR/desktop-2000" MIREXA_QUIT_AFTER_FIRST_PAINT=1 "$MIREXA"
    if [ -n "$BEFORE" ]; then
      measure "  the same, the build before:" \
        cpu "$LARGE_RUNS" b4000 $common SETTING="$E2E_DIR/desktop-4000" \
        MIREXA_QUIT_AFTER_FIRST_PAINT=1 "$BEFORE" -- \
        b2000 $common SETTING="$E2E_DIR/desktop-2000" MIREXA_QUIT_AFTER_FIRST_PAINT=1 "$BEFORE"
    fi
  fi
} >"$report"
cat "$report"
