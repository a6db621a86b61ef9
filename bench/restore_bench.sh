#!/bin/sh
# Restoring a desktop of 100, 1000 and 3000 documents, side by side in one
# run with a bare QMdiArea that is handed as many shown subwindows
# (mirexa_minimal_mdi --windows N, the same rectangles), offscreen and on a
# private X server with a window manager. Each program ends at the first
# paint after the windows are up (mirexa with MIREXA_QUIT_AFTER_FIRST_PAINT=1,
# which also skips writing the settings file); the time is the whole
# process, start to end, measured with hyperfine.
#
# usage: bench/restore_bench.sh path/to/mirexa path/to/mirexa_minimal_mdi \
#            path/to/mirexa_desktop_writer
# COUNTS (default "100 1000 3000"), PLATFORMS (default "offscreen xcb") and
# RUNS (default 10, after one warm-up run; 3 from 1000 documents on and 1
# from 3000 on, where the bare area takes minutes) can be set in the
# environment. Needs Xvfb, openbox, xprop and hyperfine. Run by hand;
# it is not a test.
MIREXA=${1:?path to mirexa}
MINIMAL=${2:?path to mirexa_minimal_mdi}
WRITER=${3:?path to mirexa_desktop_writer}
. "$(dirname "$0")/../tests/e2e/lib.sh" "$MIREXA"
e2e_require hyperfine awk
COUNTS=${COUNTS:-"100 1000 3000"}
PLATFORMS=${PLATFORMS:-"offscreen xcb"}
RUNS=${RUNS:-10}

case " $PLATFORMS " in *" xcb "*) e2e_start_display ;; esac

mkdir -p "$E2E_DIR/home" "$E2E_DIR/runtime"
chmod 700 "$E2E_DIR/runtime"
for n in $COUNTS; do
  mkdir -p "$E2E_DIR/desktop-$n"
  "$WRITER" "$n" "$E2E_DIR/desktop-$n" || e2e_fail "cannot write a desktop of $n documents"
done

# Mean seconds of a command, from hyperfine's CSV (second column).
mean_of() { awk -F, -v row="$2" 'NR == row + 1 { print $2 }' "$1"; }

report=$E2E_DIR/report.txt
for platform in $PLATFORMS; do
  for n in $COUNTS; do
    runs=$RUNS warmup=1
    [ "$n" -ge 1000 ] && runs=$((RUNS < 3 ? RUNS : 3)) warmup=0
    [ "$n" -ge 3000 ] && runs=1
    csv="$E2E_DIR/times-$platform-$n.csv"
    QT_QPA_PLATFORM=$platform XDG_RUNTIME_DIR=$E2E_DIR/runtime \
      hyperfine --warmup "$warmup" --runs "$runs" --export-csv "$csv" \
      --command-name "mirexa $n ($platform)" \
      "env MIREXA_QUIT_AFTER_FIRST_PAINT=1 HOME=$E2E_DIR/home SETTING=$E2E_DIR/desktop-$n $MIREXA" \
      --command-name "bare QMdiArea $n ($platform)" "$MINIMAL --windows $n" >&2
    a=$(mean_of "$csv" 1)
    b=$(mean_of "$csv" 2)
    awk -v p="$platform" -v n="$n" -v a="$a" -v b="$b" -v r="$runs" \
      'BEGIN { printf "restore of %d documents, %s: mirexa %.2f s, bare QMdiArea %.2f s, ratio %.2f (%d run(s) each)\n", n, p, a, b, a / b, r }' \
      >>"$report"
  done
done
cat "$report"
