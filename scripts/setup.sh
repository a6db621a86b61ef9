#!/bin/sh
# Sets up a Debian 12 machine for Mirexa, builds it, and then either starts
# the program (`run`) or runs every test (`test`).
#
#   scripts/setup.sh run    install what is missing, build, start mirexa
#   scripts/setup.sh test   install what is missing, build, run all tests
#
# Run as root it installs the missing Debian packages itself; otherwise it
# prints the one apt-get line to run and stops.
set -eu

mode=${1:-run}
cd "$(dirname "$0")/.."

# Packages installed with their recommendations, then those without.
packages="cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
qt6-base-dev libfontconfig-dev xvfb xauth xdotool x11-utils fonts-dejavu-core \
clang libclang-rt-14-dev hyperfine"
packages_plain="openbox imagemagick"

missing() {
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      printf '%s ' "$p"
    fi
  done
}

need=$(missing $packages)
need_plain=$(missing $packages_plain)
if [ -n "$need$need_plain" ]; then
  if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    [ -z "$need" ] || apt-get install -y $need
    [ -z "$need_plain" ] || apt-get install -y --no-install-recommends $need_plain
  else
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get install -y $need$need_plain" >&2
    exit 1
  fi
fi

case "$mode" in
  run)
    cmake --preset release >/dev/null
    cmake --build --preset release --target mirexa
    exec ./build/release/src/mirexa
    ;;
  test)
    cmake --preset ci
    cmake --build --preset ci
    ctest --preset ci
    cmake --preset asan
    cmake --build --preset asan
    ctest --preset asan
    if [ -x scripts/fuzz.sh ]; then scripts/fuzz.sh; fi
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
