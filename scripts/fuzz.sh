#!/bin/sh
# Fuzzes the readers of the program: glossary files, the settings file,
# the tables and spreadsheet files that Import reads and unsaved-work files
# (harnesses in fuzz/).
#
#   scripts/fuzz.sh            build, replay the committed corpora, then fuzz
#                              each reader for MIREXA_FUZZ_SECONDS (default 60)
#   scripts/fuzz.sh coverage   build with coverage instrumentation, replay the
#                              corpora and report the readers' line coverage
#
# The corpora hold the seeds that fuzz/make_seeds writes (seed-*), inputs
# that earlier runs found to reach new code (found-*, kept by -merge=1), and
# the inputs of every crash ever found (crash-*).
#
# Fails on any crash or failed check. The input that caused it is copied into
# fuzz/corpus/<reader>/ as crash-*: commit it, fix the fault, and every later
# run replays it.
set -eu

cd "$(dirname "$0")/.."
root=$(pwd)
mode=${1:-fuzz}
seconds=${MIREXA_FUZZ_SECONDS:-60}
readers="entry settings import xlsx unsaved"
cxx=${MIREXA_FUZZ_CXX:-clang++-14}

if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "fuzz.sh: $cxx not found (Debian packages clang-14 and libclang-rt-14-dev)" >&2
  exit 1
fi

configure() {
  cmake -S fuzz -B "$1" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "$2" >/dev/null
  if ! cmake --build "$1" >"$1.build.log" 2>&1; then
    tail -n 40 "$1.build.log"
    echo "fuzz.sh: the harnesses do not build" >&2
    exit 1
  fi
}

# Entry file names inside settings files are taken against the working
# directory: the harnesses run in an empty one.
rundir() {
  rm -rf "$1"
  mkdir -p "$1"
}

case "$mode" in
  fuzz)
    build=$root/build/fuzz
    configure "$build" -DMIREXA_FUZZ_COVERAGE=OFF
    rundir "$build/run"
    status=0
    for reader in $readers; do
      harness=$build/${reader}_fuzzer
      corpus=$root/fuzz/corpus/$reader
      work=$build/work/$reader
      artifacts=$build/artifacts/$reader
      mkdir -p "$work" "$artifacts"
      log=$build/$reader.log
      echo "== $reader: replaying $(ls "$corpus" | wc -l) committed inputs"
      if ! (cd "$build/run" && "$harness" -runs=0 -artifact_prefix="$artifacts/" "$corpus") >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "fuzz.sh: a committed input of the $reader reader fails" >&2
        status=1
        continue
      fi
      echo "== $reader: fuzzing for ${seconds}s"
      if (cd "$build/run" && "$harness" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
            -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" \
            "$work" "$corpus") >"$log" 2>&1; then
        grep -E '^(Done|stat::average_exec_per_sec|stat::number_of_executed_units)' "$log" || true
      else
        tail -n 60 "$log"
        for found in "$artifacts"/*; do
          [ -f "$found" ] || continue
          cp "$found" "$corpus/"
          echo "fuzz.sh: $reader input saved as fuzz/corpus/$reader/$(basename "$found")" >&2
        done
        status=1
      fi
    done
    exit $status
    ;;
  coverage)
    build=$root/build/fuzz-coverage
    configure "$build" -DMIREXA_FUZZ_COVERAGE=ON
    rundir "$build/run"
    for reader in $readers; do
      rm -f "$build/$reader.profraw"
      # The committed corpus, and what the last fuzzing run added to it.
      inputs=$root/fuzz/corpus/$reader
      [ ! -d "$root/build/fuzz/work/$reader" ] || inputs="$inputs $root/build/fuzz/work/$reader"
      (cd "$build/run" && LLVM_PROFILE_FILE="$build/$reader.profraw" \
        "$build/${reader}_fuzzer" -runs=0 $inputs \
        >"$build/$reader.log" 2>&1) || { tail -n 20 "$build/$reader.log"; exit 1; }
      llvm-profdata-14 merge -sparse "$build/$reader.profraw" -o "$build/$reader.profdata"
    done
    echo "== entry file reader (entry corpus)"
    llvm-cov-14 report "$build/entry_fuzzer" -instr-profile="$build/entry.profdata" \
      "$root/src/entry/entry_file.cpp" "$root/src/entry/entry_list.cpp" \
      "$root/src/system/safe_save.cpp"
    echo "== settings file reader (settings corpus)"
    llvm-cov-14 report "$build/settings_fuzzer" -instr-profile="$build/settings.profdata" \
      "$root/src/framework/object_stream.cpp" "$root/src/app/settings_file.cpp" \
      "$root/src/framework/platform_window.cpp" "$root/src/listview/list_font.cpp" \
      "$root/src/listview/scroll_list_window.cpp" "$root/src/listview/string_list_view.cpp" \
      "$root/src/document/document_window.cpp"
    echo "== table import (import corpus)"
    llvm-cov-14 report "$build/import_fuzzer" -instr-profile="$build/import.profdata" \
      "$root/src/exchange/glossary_import.cpp" "$root/src/exchange/table_text.cpp" \
      "$root/src/exchange/text_encoding.cpp" "$root/src/exchange/glossary_export.cpp"
    echo "== spreadsheet files (xlsx corpus)"
    llvm-cov-14 report "$build/xlsx_fuzzer" -instr-profile="$build/xlsx.profdata" \
      "$root/src/exchange/xlsx_reader.cpp" "$root/src/exchange/xlsx_writer.cpp"
    echo "== unsaved-work reader (unsaved corpus)"
    llvm-cov-14 report "$build/unsaved_fuzzer" -instr-profile="$build/unsaved.profdata" \
      "$root/src/system/unsaved_file.cpp" "$root/src/app/unsaved_work.cpp"
    ;;
  *)
    echo "usage: $0 [coverage]" >&2
    exit 2
    ;;
esac
