#!/bin/sh
# Start-up figures of mirexa against a minimal Qt MDI program, side by side
# in one run, on a private X server with a window manager and offscreen:
#
#   - time from start to the first paint of a restored document that holds
#     16380 entries (mirexa runs with MIREXA_QUIT_AFTER_FIRST_PAINT=1 and
#     ends right after that paint; the minimal program ends after the first
#     paint of its one child), measured with hyperfine;
#   - peak resident memory of one such run (/usr/bin/time);
#   - CPU used while idle over 10 s with that document active
#     (utime + stime from /proc/PID/stat, in clock ticks).
#
# usage: bench/app_bench.sh path/to/mirexa path/to/mirexa_minimal_mdi
# Needs Xvfb, openbox, xdotool, xprop, hyperfine and GNU time. Run by hand;
# it is not a test.
MIREXA=${1:?path to mirexa}
MINIMAL=${2:?path to mirexa_minimal_mdi}
. "$(dirname "$0")/../tests/e2e/lib.sh" "$MIREXA"
e2e_require hyperfine /usr/bin/time awk
E2E_TIMEOUT=60
RUNS=${RUNS:-30}

e2e_start_display

# A glossary at the list's capacity, already in key order.
glossary="$E2E_DIR/big.mrx"
awk 'BEGIN { for (i = 0; i < 16380; i++) printf " K%06d DESCRIPTION OF ENTRY NUMBER %d\r\n", i, i }' \
  >"$glossary"

# A settings file that restores just that document: close the first
# start's untitled document, open the glossary, exit.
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

run_mirexa="env MIREXA_QUIT_AFTER_FIRST_PAINT=1 HOME=$E2E_DIR/home SETTING=$E2E_DIR/settings XDG_RUNTIME_DIR=$E2E_DIR/runtime $MIREXA"

# Mean seconds of a command, from hyperfine's CSV (second column).
mean_of() { awk -F, -v row="$2" 'NR == row + 1 { print $2 }' "$1"; }

timings() {
  platform=$1
  csv="$E2E_DIR/times-$platform.csv"
  QT_QPA_PLATFORM=$platform hyperfine --warmup 3 --runs "$RUNS" --export-csv "$csv" \
    --command-name "mirexa ($platform)" "$run_mirexa" \
    --command-name "minimal ($platform)" "$MINIMAL" >&2
  a=$(mean_of "$csv" 1)
  b=$(mean_of "$csv" 2)
  awk -v p="$platform" -v a="$a" -v b="$b" \
    'BEGIN { printf "start to first paint, %s: mirexa %.1f ms, minimal %.1f ms, ratio %.2f\n", p, a * 1000, b * 1000, a / b }'
}

peak_rss() {
  QT_QPA_PLATFORM=xcb /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n1
}

report=$E2E_DIR/report.txt
timings xcb >>"$report"
timings offscreen >>"$report"

rss_mirexa=$(peak_rss env MIREXA_QUIT_AFTER_FIRST_PAINT=1 HOME="$E2E_DIR/home" SETTING="$E2E_DIR/settings" \
  XDG_RUNTIME_DIR="$E2E_DIR/runtime" "$MIREXA")
rss_minimal=$(peak_rss "$MINIMAL")
awk -v a="$rss_mirexa" -v b="$rss_minimal" \
  'BEGIN { printf "peak resident memory: mirexa %.1f MB, minimal %.1f MB, ratio %.2f\n", a / 1024, b / 1024, a / b }' \
  >>"$report"

# Clock ticks of user and system time so far.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

idle_ticks() {
  pid=$1
  sleep 2  # let start-up settle; only the quiet period is measured
  before=$(cpu_ticks "$pid")
  sleep 10
  after=$(cpu_ticks "$pid")
  echo $((after - before))
}

e2e_start_program
e2e_wait_window 'big\.mrx'
e2e_wait_active 'big\.mrx'
idle_mirexa=$(idle_ticks "$E2E_PROGRAM_PID")
e2e_key alt+x
e2e_wait_exit

"$MINIMAL" --stay >/dev/null 2>&1 &
minimal_pid=$!
E2E_PIDS="$E2E_PIDS $minimal_pid"
e2e_wait_window '^Minimal MDI$'
idle_minimal=$(idle_ticks "$minimal_pid")
kill "$minimal_pid"

echo "CPU while idle for 10 s: mirexa $idle_mirexa ticks, minimal $idle_minimal ticks" \
  "($(getconf CLK_TCK) ticks a second)" >>"$report"

cat "$report"
