#!/bin/sh
# Sets up a Debian 12 machine for Mirexa, builds it, and then either starts
# the program (`run`) or runs every test (`test`).
#
#   scripts/setup.sh run    install what building and running need, build, start mirexa
#   scripts/setup.sh test   install that and what the tests need, build, run all tests
#
# Run as root it installs the missing Debian packages itself; otherwise it
# prints the one apt-get line to run and stops.
set -eu

mode=${1:-run}
cd "$(dirname "$0")/.."

# What building and running the program need: the compiler and build tools,
# Qt with its SVG plug-ins (the build draws the icons with them) and its
# Wayland platform (a Wayland desktop runs the program natively), fontconfig,
# libcsv (import and export of tables), libxlsxwriter, libzip and expat
# (spreadsheet files out and in) and one fixed-pitch font.
run_packages="cmake ninja-build g++ pkg-config qt6-base-dev libqt6svg6 qt6-wayland \
libfontconfig-dev libcsv-dev libxlsxwriter-dev libzip-dev libexpat1-dev fonts-dejavu-core"
# What the tests add: the test and benchmark libraries, the sanitizers' and
# fuzzer's compiler, the format checker, a private X server with the tools
# that drive it, the desktops' file dialogs through Qt's GTK and portal
# themes (with a session bus for the portal), the desktop-entry checker, a
# screen reader's view (the accessibility bus and its Python client), a
# Wayland compositor that runs without a screen, and what checks the Debian
# package: its tools and lintian, the AppStream validator, groff and man for
# the manual page; xclip reads the clipboard as another program would; and a
# real spreadsheet with its reader in Python for the spreadsheet files
# (LibreOffice Calc without its windows, openpyxl).
test_packages="libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool xclip x11-utils \
clang clang-format libclang-rt-14-dev hyperfine qt6-gtk-platformtheme \
qt6-xdgdesktopportal-platformtheme dbus desktop-file-utils at-spi2-core python3-pyatspi weston \
dpkg-dev lintian appstream groff-base man-db libreoffice-calc-nogui python3-openpyxl"
# Installed without their recommendations.
test_packages_plain="openbox imagemagick qt6-base-private-dev"

case "$mode" in
  run)
    packages=$run_packages
    packages_plain=""
    ;;
  *)
    packages="$run_packages $test_packages"
    packages_plain=$test_packages_plain
    ;;
esac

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
    # The README's build: the release preset leaves out the tests and
    # benchmarks, whose libraries this mode does not install.
    cmake --preset release >/dev/null
    cmake --build --preset release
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
