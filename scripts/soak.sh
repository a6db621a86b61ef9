#!/bin/sh
# Long runs that look for lost files (not run by CI):
#
#   - the real program under Xvfb saving a large glossary over and over
#     (an entry added and saved, then deleted and saved), killed with
#     SIGKILL at a random moment, on the rename path and on the in-place path
#     (a folder that refuses new files: as user 65534 when run as root);
#     after each kill the next start of the program must find the file old
#     or new, or put it back from its journal and say so;
#   - the same in a process that does nothing but save (the hardening kill
#     loop), far more often per second, on both paths;
#   - the fault-injection sweeps of the hardening tests, repeated;
#   - fuzzing of both readers, on several cores at once, beside the kills.
#
#   scripts/soak.sh [--rename-kills N] [--inplace-kills N] [--process-kills N]
#                   [--sweeps N] [--fuzz-seconds S] [--fuzz-jobs J] [--entries N]
#
# Defaults: 100 and 1000 kills of the program, 1000 of the saving process
# on each path, 1 sweep, 900 s on each of 4 fuzzing jobs
# (two per reader: one CPU-hour), a glossary of 16000 entries. The table
# goes to stdout; its last line counts runs, faults, kills and the files
# left neither old nor new (which must be 0). Exit status 1 when that count
# or a crash of a fuzzer is not 0.
set -u

cd "$(dirname "$0")/.."
root=$(pwd)

rename_kills=100
inplace_kills=1000
process_kills=1000
sweeps=1
fuzz_seconds=900
fuzz_jobs=4
entries=16000
while [ $# -gt 0 ]; do
  case $1 in
    --rename-kills) rename_kills=$2 ;;
    --inplace-kills) inplace_kills=$2 ;;
    --process-kills) process_kills=$2 ;;
    --sweeps) sweeps=$2 ;;
    --fuzz-seconds) fuzz_seconds=$2 ;;
    --fuzz-jobs) fuzz_jobs=$2 ;;
    --entries) entries=$2 ;;
    *)
      echo "usage: scripts/soak.sh [--rename-kills N] [--inplace-kills N] [--process-kills N] [--sweeps N] [--fuzz-seconds S] [--fuzz-jobs J] [--entries N]" >&2
      exit 2
      ;;
  esac
  shift 2
done

log() { printf '%s %s\n' "$(date -u +%H:%M:%S)" "$*" >&2; }

# ---- Builds: the program and the tests (ci preset), the fuzz harnesses.
log "building"
cmake --preset ci >/dev/null && cmake --build --preset ci -j4 >/dev/null || {
  echo "soak.sh: the ci build failed" >&2
  exit 1
}
program=$root/build/ci/src/mirexa
fuzz_build=$root/build/fuzz
if [ "$fuzz_jobs" -gt 0 ] && [ "$fuzz_seconds" -gt 0 ]; then
  cmake -S fuzz -B "$fuzz_build" -G Ninja -DCMAKE_CXX_COMPILER="${MIREXA_FUZZ_CXX:-clang++-14}" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIREXA_FUZZ_COVERAGE=OFF >/dev/null &&
    cmake --build "$fuzz_build" >"$fuzz_build.build.log" 2>&1 || {
    echo "soak.sh: the fuzz harnesses do not build (see $fuzz_build.build.log)" >&2
    exit 1
  }
fi

# The display helpers of the end-to-end tests: a private Xvfb with openbox,
# waits and keys. Everything they start is stopped when this script ends.
set -- "$program"
. "$root/tests/e2e/lib.sh"
soak_dir=$E2E_DIR
chmod 755 "$soak_dir"

# ---- Fuzzing, in the background while the kills run.
fuzz_pids=""
if [ "$fuzz_jobs" -gt 0 ] && [ "$fuzz_seconds" -gt 0 ]; then
  log "fuzzing: $fuzz_jobs jobs of ${fuzz_seconds}s"
  job=0
  while [ "$job" -lt "$fuzz_jobs" ]; do
    if [ $((job % 2)) -eq 0 ]; then reader=entry; else reader=settings; fi
    run=$soak_dir/fuzz-$job
    mkdir -p "$run/work" "$run/artifacts" "$run/cwd"
    (cd "$run/cwd" && exec "$fuzz_build/${reader}_fuzzer" -max_total_time="$fuzz_seconds" \
      -max_len=8192 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -seed=$((job + 1)) \
      -artifact_prefix="$run/artifacts/" "$run/work" "$root/fuzz/corpus/$reader") \
      >"$run/log" 2>&1 &
    fuzz_pids="$fuzz_pids $!"
    echo "$reader" >"$run/reader"
    job=$((job + 1))
  done
fi

# ---- The glossary contents the saves alternate between.
v0=$soak_dir/v0.mrx
v1=$soak_dir/v1.mrx
awk -v n="$entries" 'BEGIN { for (i = 0; i < n; i++) printf " K%05d   SOAK ENTRY %05d OF THE GLOSSARY\r\n", i, i }' >"$v0"
# The added entry sorts first, so that a file cut anywhere differs from both.
{ printf ' AAA     SOAK\r\n'; cat "$v0"; } >"$v1"

e2e_start_display

soak_wait() { # seconds, command...: true once the command holds
  limit=$1
  shift
  deadline=$(($(date +%s) + limit))
  while ! "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.02
  done
}
# The recovery box: a window titled exactly as the program's name.
box_shown() {
  xdotool search --onlyvisible --name '^MIREXA$' getwindowname %@ 2>/dev/null | grep -qx MIREXA
}
doc_shown() { e2e_active_is "g\\.mrx\\]\$"; }
ready() { box_shown || doc_shown; }
whole() { cmp -s "$1" "$v0" || cmp -s "$1" "$v1"; }

# Starts the program on the glossary of path $1 ("rename" or "inplace").
start_on() {
  base=$soak_dir/$1
  (
    cd "$base" || exit 1
    export HOME="$base/home" XDG_STATE_HOME="$base/state" SETTING="$base/settings"
    export XDG_CONFIG_HOME="$base/home/.config" XDG_RUNTIME_DIR="$base/runtime"
    # No session bus: libdbus would fork to launch one (see e2e_start_program).
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$base/runtime/no-session-bus"
    export QT_QPA_PLATFORM=xcb
    unset SESSION_MANAGER
    if [ "$(cat "$base/user")" = nobody ]; then
      exec setpriv --reuid=65534 --regid=65534 --clear-groups "$soak_dir/bin/mirexa" -- \
        "$base/files/g.mrx"
    fi
    exec "$program" -- "$base/files/g.mrx"
  ) >>"$base/program.log" 2>&1 &
  program_pid=$!
  E2E_PROGRAM_PID=$program_pid
}

# Add, save, delete, save, for ever; killed from outside.
burst() {
  while :; do
    e2e_key Insert
    soak_wait 10 e2e_active_is '^Add$' || return
    xdotool type --delay 4 AAA
    e2e_key Tab
    xdotool type --delay 4 SOAK
    e2e_key Return
    e2e_key F2
    e2e_key Delete
    soak_wait 10 e2e_active_is '^Delete$' || return
    e2e_key Return
    e2e_key F2
  done
}

# Sets up the folders of one path: the glossary's folder, and for the
# in-place path one that refuses new files (read-only for the user, who
# still owns the glossary).
prepare() {
  base=$soak_dir/$1
  mkdir -p "$base/files" "$base/home" "$base/state" "$base/settings" "$base/runtime"
  cp "$v0" "$base/files/g.mrx"
  user=self
  if [ "$1" = inplace ]; then
    if [ "$(id -u)" -eq 0 ]; then
      user=nobody
      # A copy of the program that user may run: the build tree may lie
      # in a folder closed to it.
      e2e_copy_for_other_user "$program"
      chown -R 65534:65534 "$base/home" "$base/state" "$base/settings" "$base/runtime" \
        "$base/files/g.mrx"
      touch "$base/program.log"
      chown 65534:65534 "$base/program.log"
      chmod 755 "$base" "$base/files"
    else
      chmod 555 "$base/files"
    fi
  fi
  chmod 700 "$base/runtime"
  echo "$user" >"$base/user"
}

# One kill loop: $1 path, $2 kills. Sets the tally variables.
kill_loop() {
  path=$1
  target=$2
  base=$soak_dir/$path
  prepare "$path"
  kills=0
  old=0
  new=0
  cut=0
  recovered=0
  neither=0
  journals=0
  stalls=0
  seed=1
  log "$path: $target kills"
  # A first clean cycle shows that the keys reach the program.
  start_on "$path"
  if ! soak_wait 30 doc_shown; then
    echo "soak.sh: the program did not show the glossary ($base/program.log)" >&2
    exit 1
  fi
  while [ "$kills" -le "$target" ]; do
    if [ "$kills" -gt 0 ]; then
      start_on "$path"
      if ! soak_wait 30 ready; then
        stalls=$((stalls + 1))
        kill -9 "$program_pid" 2>/dev/null
        wait "$program_pid" 2>/dev/null
        continue
      fi
      if box_shown; then
        # The start put the file back from its journal: whole again.
        recovered=$((recovered + 1))
        whole "$base/files/g.mrx" || neither=$((neither + 1))
        e2e_key Return
        soak_wait 30 doc_shown || stalls=$((stalls + 1))
      elif ! whole "$base/files/g.mrx"; then
        neither=$((neither + 1))
        cp "$base/files/g.mrx" "$soak_dir/neither-$path-$kills.mrx"
      fi
      [ -z "$(ls -A "$base/state/mirexa" 2>/dev/null)" ] || journals=$((journals + 1))
    fi
    [ "$kills" -lt "$target" ] || break
    burst &
    burst_pid=$!
    pause=$(awk -v s="$seed" 'BEGIN { srand(s); printf "%.3f", 0.2 + rand() * 1.8 }')
    seed=$((seed + 1))
    sleep "$pause"
    kill -9 "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
    kill "$burst_pid" 2>/dev/null
    wait "$burst_pid" 2>/dev/null
    kills=$((kills + 1))
    if cmp -s "$base/files/g.mrx" "$v0"; then
      old=$((old + 1))
    elif cmp -s "$base/files/g.mrx" "$v1"; then
      new=$((new + 1))
    else
      cut=$((cut + 1))
    fi
    [ $((kills % 100)) -ne 0 ] || log "$path: $kills kills ($old old, $new new, $cut cut), $recovered put back, $neither neither"
  done
  # The last start: one more save and a clean exit.
  e2e_key F2
  sleep 1
  e2e_key alt+x
  soak_wait 30 e2e_program_ended || stalls=$((stalls + 1))
  whole "$base/files/g.mrx" || neither=$((neither + 1))
  [ -z "$(ls -A "$base/state/mirexa" 2>/dev/null)" ] || journals=$((journals + 1))
  leftovers=$(ls -A "$base/files" | grep -c '^\.mirexa-save-')
  if [ "$path" = inplace ]; then
    # A folder that refuses new files cannot hold temporary files.
    leftovers=$((leftovers + 0))
  fi
}

total_runs=0
total_faults=0
total_kills=0
total_neither=0
table=$soak_dir/table
: >"$table"
row() { printf '%-24s %9s %7s %6s %6s %6s %6s %9s %8s %9s %7s\n' "$@" >>"$table"; }
# old / new / cut: the file right after each kill (cut: a save was stopped
# half way); put-back: starts that restored the file from its journal;
# neither: files found neither old nor new by the next start (or at the end);
# journals: journals still there once the program was up; stalls: starts
# that did not get as far as the glossary's window.
row "part" "runs" "faults" "kills" "old" "new" "cut" "put-back" "neither" "journals" "stalls"

for path in rename inplace; do
  if [ "$path" = rename ]; then n=$rename_kills; else n=$inplace_kills; fi
  [ "$n" -gt 0 ] || continue
  kill_loop "$path" "$n"
  row "kills, $path" "$kills" 0 "$kills" "$old" "$new" "$cut" "$recovered" "$neither" "$journals" \
    "$stalls"
  [ "$leftovers" -eq 0 ] || row "  temporary files left" "" "" "" "" "" "" "" "$leftovers" "" ""
  total_runs=$((total_runs + kills))
  total_kills=$((total_kills + kills))
  total_neither=$((total_neither + neither + leftovers))
done

# ---- The saving process killed at random (no display; many kills a second).
if [ "$process_kills" -gt 0 ]; then
  log "saving process: $process_kills kills on each path"
  out=$soak_dir/process-kills.log
  MIREXA_SOAK_KILLS=$process_kills "$root/build/ci/tests/hardening/mirexa_kill_loop_test" \
    --gtest_filter='KillLoop.GlossarySaves*:KillLoop.InPlaceSaves*' >"$out" 2>&1
  failed=$(grep -c 'FAILED TEST' "$out")
  # "[figures] WHAT: K kills, C corrupted, L left a temporary file, P cut and put back"
  for what in "glossary saves killed" "in-place glossary saves killed"; do
    set -- $(grep -F "[figures] $what:" "$out" | sed 's/.*: //; s/[^0-9 ]//g')
    k=${1:-0} c=${2:-0} p=${4:-0}
    case $what in in-place*) label="process kills, inplace" ;; *) label="process kills, rename" ;; esac
    row "$label" "$k" 0 "$k" "" "" "$p" "$p" "$c" "" ""
    total_runs=$((total_runs + k))
    total_kills=$((total_kills + k))
    total_neither=$((total_neither + c))
  done
  [ "$failed" -eq 0 ] || { total_neither=$((total_neither + 1)); log "the kill loop failed: $out"; }
fi

# ---- The fault-injection sweeps: every call of a save fails in turn.
round=0
sweep_runs=0
sweep_faults=0
sweep_lost=0
while [ "$round" -lt "$sweeps" ]; do
  log "sweep $((round + 1)) of $sweeps"
  out=$soak_dir/sweep-$round.log
  "$root/build/ci/tests/hardening/mirexa_save_fault_test" >"$out" 2>&1
  "$root/build/ci/tests/hardening/mirexa_file_system_test" >>"$out" 2>&1
  "$root/build/ci/tests/system/mirexa_system_test" --gtest_filter='SaveJournal*' >>"$out" 2>&1
  # "[figures] ...: R runs, F failures reported, L lost, ..."
  set -- $(awk '/\[figures\].* runs, .* failures reported, .* lost/ {
      for (i = 1; i <= NF; i++) {
        if ($(i + 1) ~ /^runs,?$/) r += $i
        if ($(i + 1) == "failures") f += $i
        if ($(i + 1) ~ /^lost,?$/ && $(i - 1) !~ /naive/) l += $i
      }
    }
    /\[figures\] in-place save killed at each of/ { r += $8; f += $8 }
    /FAILED TEST/ { failed = 1 }
    END { print r + 0, f + 0, l + 0, failed + 0 }' "$out")
  sweep_runs=$((sweep_runs + $1))
  sweep_faults=$((sweep_faults + $2))
  sweep_lost=$((sweep_lost + $3))
  [ "$4" -eq 0 ] || { sweep_lost=$((sweep_lost + 1)); log "a sweep test failed: $out"; }
  round=$((round + 1))
done
if [ "$sweeps" -gt 0 ]; then
  row "fault sweeps" "$sweep_runs" "$sweep_faults" 0 "" "" "" "" "$sweep_lost" "" ""
  total_runs=$((total_runs + sweep_runs))
  total_faults=$((total_faults + sweep_faults))
  total_neither=$((total_neither + sweep_lost))
fi

# ---- The fuzzers' totals.
crashes=0
if [ -n "$fuzz_pids" ]; then
  log "waiting for the fuzzers"
  job=0
  for pid in $fuzz_pids; do
    wait "$pid"
    code=$?
    run=$soak_dir/fuzz-$job
    execs=$(awk '/stat::number_of_executed_units/ { print $NF }' "$run/log")
    found=$(ls "$run/artifacts" | wc -l)
    if [ "$code" -ne 0 ] || [ "$found" -gt 0 ]; then
      crashes=$((crashes + 1))
      for a in "$run/artifacts"/*; do
        [ -f "$a" ] && cp "$a" "$root/fuzz/corpus/$(cat "$run/reader")/"
      done
    fi
    row "fuzz $(cat "$run/reader") #$job" "${execs:-0}" "$found" 0 "" "" "" "" "" "" ""
    total_runs=$((total_runs + ${execs:-0}))
    job=$((job + 1))
  done
  row "fuzzing CPU seconds" "$((fuzz_jobs * fuzz_seconds))" "" "" "" "" "" "" "" "" ""
fi

# Keep the files for inspection when something was lost.
[ "$total_neither" -eq 0 ] || E2E_FAILED=1
cat "$table"
echo "runs $total_runs, faults $total_faults, kills $total_kills, neither old nor new $total_neither"
[ "$total_neither" -eq 0 ] && [ "$crashes" -eq 0 ]
