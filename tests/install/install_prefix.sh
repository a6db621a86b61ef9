#!/bin/sh
# `cmake --install BUILD --prefix DIR` into two temporary prefixes: each
# desktop entry starts the program of its own prefix through its launcher,
# with the files the desktop names (%F); the glossaries' file type and icons
# are installed, and the desktop's MIME database, built from them, gives
# that type to *.mrx in any case.
set -u
build=${1:?build directory}
work=$(mktemp -d "${TMPDIR:-/tmp}/mirexa-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Qt's runtime directory, which it would otherwise make in the temporary one.
mkdir -m 700 "$work/runtime"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The value of a key in the [Desktop Entry] group.
entry() { sed -n "s/^$2=//p" "$1"; }

for name in one "two words"; do
  prefix="$work/$name"
  cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "install into $prefix: $(cat "$work/install.log")"
  desktop="$prefix/share/applications/mirexa.desktop"
  launcher="$prefix/libexec/mirexa/mirexa-launch"
  [ -f "$desktop" ] || fail "no desktop entry in $prefix"
  [ -x "$launcher" ] || fail "no launcher in $prefix"
  [ -x "$prefix/bin/mirexa" ] || fail "no program in $prefix"

  exec_line=$(entry "$desktop" Exec)
  case "$name" in
    *" "*) expected="\"$launcher\" %F" ;;  # a blank in the path is quoted
    *) expected="$launcher %F" ;;
  esac
  [ "$exec_line" = "$expected" ] || fail "Exec=$exec_line, expected $expected"
  [ "$(entry "$desktop" TryExec)" = "$prefix/bin/mirexa" ] || fail "TryExec in $prefix"
  [ "$(entry "$desktop" MimeType)" = "application/x-mirexa-glossary;" ] || fail "MimeType"
  if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate"
  fi

  # The launcher starts this prefix's program and hands on its arguments: with
  # no display the program's own one line comes back, from this program.
  message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work" \
    XDG_CONFIG_HOME="$work/config" "$launcher" "$work/a.mrx" 2>&1 </dev/null)
  [ "$message" = "mirexa: cannot start: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)" ] ||
    fail "the launcher of $prefix: $message"

  # The files the desktop names reach the program as they were given.
  env QT_QPA_PLATFORM=offscreen HOME="$work" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/runtime" "$launcher" "$work/a.mrx" "$work/b c.MRX" \
    </dev/null >/dev/null 2>&1 &
  pid=$!
  expected=$(printf '%s\n' "$prefix/bin/mirexa" "$work/a.mrx" "$work/b c.MRX")
  tries=0
  until [ "$(tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null)" = "$expected" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ]; then
      kill "$pid" 2>/dev/null
      fail "the program of $prefix got: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
    fi
    sleep 0.05
  done
  kill "$pid"
  wait "$pid" 2>/dev/null

  [ -f "$prefix/share/mime/packages/mirexa.xml" ] || fail "no MIME type in $prefix"
  [ -f "$prefix/share/icons/hicolor/scalable/mimetypes/application-x-mirexa-glossary.svg" ] ||
    fail "no icon for the type in $prefix"
  [ -f "$prefix/share/icons/hicolor/scalable/apps/mirexa.svg" ] || fail "no program icon"
done

# The file type as the desktop's MIME database gives it (built by the install
# where update-mime-database exists).
prefix="$work/one"
if [ -f "$prefix/share/mime/mime.cache" ] && command -v gio >/dev/null 2>&1; then
  for file in a.mrx B.MRX c.Mrx; do
    printf ' ABC     FIRST\r\n' >"$work/$file"
    type=$(XDG_DATA_HOME="$work/none" XDG_DATA_DIRS="$prefix/share:/usr/share" \
      gio info -a standard::content-type "$work/$file" | sed -n 's/^ *standard::content-type: //p')
    [ "$type" = "application/x-mirexa-glossary" ] || fail "type of $file: $type"
  done
  printf 'plain\n' >"$work/notes.txt"
  type=$(XDG_DATA_HOME="$work/none" XDG_DATA_DIRS="$prefix/share:/usr/share" \
    gio info -a standard::content-type "$work/notes.txt" | sed -n 's/^ *standard::content-type: //p')
  [ "$type" = "text/plain" ] || fail "type of notes.txt: $type"
else
  echo "the MIME database was not checked (no update-mime-database or gio)"
fi
