#!/bin/sh
# Instructions from start to the first paint of one restored document of
# 16380 entries, against the bare Qt MDI window (mirexa_minimal_mdi), counted
# by callgrind over the whole process (all threads): a figure that stays the
# same from run to run on a loaded machine, where CPU times spread by some
# tenths, so that a change of a few per cent shows. The same private X
# server, window manager and settings file as bench/start_bench.sh.
#
# usage: bench/start_instructions.sh path/to/mirexa path/to/mirexa_minimal_mdi
# BEFORE=path/to/another/mirexa counts that build too. KEEP=folder keeps the
# callgrind files there (callgrind_annotate reads them). Needs valgrind,
# Xvfb, openbox, xdotool and xprop. Run by hand; it is not a test.
MIREXA=${1:?path to mirexa}
MINIMAL=${2:?path to mirexa_minimal_mdi}
. "$(dirname "$0")/../tests/e2e/lib.sh" "$MIREXA"
e2e_require valgrind
E2E_TIMEOUT=60
BEFORE=${BEFORE:-}
KEEP=${KEEP:-}

e2e_start_display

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
mkdir -p "$E2E_DIR/runtime" "$E2E_DIR/home"
chmod 700 "$E2E_DIR/runtime"

# The instructions of one run of a program, its environment words first.
count() {
  name=$1
  shift
  out="$E2E_DIR/callgrind.$name"
  env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$E2E_DIR/runtime" HOME="$E2E_DIR/home" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_DIR/runtime/no-session-bus" "$@" \
    valgrind --tool=callgrind --callgrind-out-file="$out" "$program" >"$out.log" 2>&1 ||
    e2e_fail "$name: the run failed"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$out.log"
  [ -n "$KEEP" ] && cp "$out" "$KEEP/"
}

program=$MINIMAL
floor=$(count minimal)
program=$MIREXA
mine=$(count mirexa SETTING="$E2E_DIR/settings" MIREXA_QUIT_AFTER_FIRST_PAINT=1)
awk -v m="$mine" -v f="$floor" 'BEGIN { printf "instructions to the first paint: mirexa %.1f M, minimal %.1f M, ratio %.3f\n", m / 1e6, f / 1e6, m / f }'
if [ -n "$BEFORE" ]; then
  program=$BEFORE
  before=$(count before SETTING="$E2E_DIR/settings" MIREXA_QUIT_AFTER_FIRST_PAINT=1)
  awk -v b="$before" -v m="$mine" -v f="$floor" 'BEGIN { printf "  the build before: %.1f M, ratio %.3f; this build is %.3f of it\n", b / 1e6, b / f, m / b }'
fi
