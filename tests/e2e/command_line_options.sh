#!/bin/sh
# --help and --version answer on standard output with exit code 0, and an
# option the program does not know shows the usage on standard error with
# exit code 2; all of them without a display (also with one that cannot be
# opened), opening nothing and writing no settings file.
. "$(dirname "$0")/lib.sh"

# run EXPECTED_CODE WORDS...: the program in $E2E_DIR without a display.
run() {
  expected=$1
  shift
  (
    cd "$E2E_DIR" || exit 1
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM
    export DISPLAY=:97 HOME="$E2E_DIR" SETTING="$E2E_DIR"
    exec "$E2E_PROGRAM" "$@" </dev/null >"$E2E_DIR/out" 2>"$E2E_DIR/err"
  )
  code=$?
  [ "$code" -eq "$expected" ] || e2e_fail "exit code $code for $*, stderr: $(cat "$E2E_DIR/err")"
  [ ! -e "$E2E_DIR/MIREXA.SET" ] || e2e_fail "a settings file was written ($*)"
  [ ! -e "$E2E_DIR/a.mrx" ] && [ ! -e "$E2E_DIR/-odd.mrx" ] || e2e_fail "a glossary was made ($*)"
}

run 0 --help
[ ! -s "$E2E_DIR/err" ] || e2e_fail "--help wrote to stderr: $(cat "$E2E_DIR/err")"
head -n1 "$E2E_DIR/out" | grep -qx 'Usage: mirexa \[FILE\.\.\.\]' || e2e_fail "--help: $(cat "$E2E_DIR/out")"
for word in --version -- SETTING MIREXA.SET .local/state/mirexa; do
  grep -qF -- "$word" "$E2E_DIR/out" || e2e_fail "--help does not name $word"
done
cp "$E2E_DIR/out" "$E2E_DIR/usage"

run 0 --version
[ "$(wc -l <"$E2E_DIR/out")" -eq 1 ] && grep -qx 'mirexa [0-9][0-9.]*' "$E2E_DIR/out" ||
  e2e_fail "--version: $(cat "$E2E_DIR/out")"
[ ! -s "$E2E_DIR/err" ] || e2e_fail "--version wrote to stderr"

# A mistake: the first line names it, the usage follows, nothing on stdout;
# the files named with it are not opened.
for words in "--bogus" "a.mrx -x" "-" "--help=all" "-platform offscreen a.mrx"; do
  # shellcheck disable=SC2086 # the words are split on purpose
  run 2 $words
  first=${words#a.mrx }
  first=${first%% *}
  [ "$(head -n1 "$E2E_DIR/err")" = "mirexa: unrecognized option '$first'" ] ||
    e2e_fail "first line for $words: $(head -n1 "$E2E_DIR/err")"
  tail -n +2 "$E2E_DIR/err" | cmp -s - "$E2E_DIR/usage" || e2e_fail "the usage after $words"
  [ ! -s "$E2E_DIR/out" ] || e2e_fail "stdout for $words: $(cat "$E2E_DIR/out")"
done

# Nowhere to write the answer: exit code 1 and a word on stderr.
if [ -w /dev/full ]; then
  (
    unset WAYLAND_DISPLAY DISPLAY
    exec "$E2E_PROGRAM" --version >/dev/full 2>"$E2E_DIR/err"
  )
  code=$?
  [ "$code" -eq 1 ] || e2e_fail "--version to a full disk: exit code $code"
  grep -q 'write error' "$E2E_DIR/err" || e2e_fail "--version to a full disk: $(cat "$E2E_DIR/err")"
fi

# With "--" the options end: the names reach the display stage (there is
# none here, so the program says so and ends with 1, opening nothing yet).
run 1 -- -odd.mrx
grep -q 'cannot start' "$E2E_DIR/err" || e2e_fail "-- -odd.mrx: $(cat "$E2E_DIR/err")"
