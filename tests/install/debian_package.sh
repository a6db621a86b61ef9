#!/bin/sh
# `cpack -G DEB` in the build directory makes a Debian package that lintian
# passes without errors or warnings, whose control fields and files are
# those of the program installed under /usr, whose AppStream metadata
# appstreamcli validates (also against the desktop entry beside it), and
# whose manual page groff and man format without a warning and that names
# what --help names. Installing it on a fresh system is checked by hand in a
# chroot (too slow for every run).
set -u
build=${1:?build directory}
version=${2:?project version}
work=$(mktemp -d "${TMPDIR:-/tmp}/mirexa-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for tool in cpack dpkg-deb dpkg-shlibdeps lintian appstreamcli groff man; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
deb="$work/out/mirexa_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb: $(ls "$work/out")"

# The control fields: the linked libraries as dpkg-shlibdeps found them, and
# what the program loads without linking.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = mirexa ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
depends=$(field Depends)
for package in libqt6widgets6 libqt6gui6 libcsv3 libxlsxwriter4 libzip4 libexpat1 libc6 \
  qt6-qpa-plugins libqt6svg6 fonts-dejavu-core; do
  echo "$depends" | tr ',' '\n' | grep -q "^ *$package\( \|\$\)" ||
    fail "Depends lacks $package: $depends"
done
dpkg-deb --info "$deb" >/dev/null || fail "dpkg-deb --info"

# Every file, owned by root, with the modes Debian expects.
dpkg-deb --contents "$deb" >"$work/contents" || fail "dpkg-deb --contents"
grep -v '^d' "$work/contents" | awk '{ print $1, $2, $6 }' | sort >"$work/files"
sort >"$work/expected" <<'LIST'
-rwxr-xr-x root/root ./usr/bin/mirexa
-rwxr-xr-x root/root ./usr/libexec/mirexa/mirexa-launch
-rw-r--r-- root/root ./usr/share/applications/mirexa.desktop
-rw-r--r-- root/root ./usr/share/doc/mirexa/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/mirexa/copyright
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/mirexa.svg
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/mimetypes/application-x-mirexa-glossary.svg
-rw-r--r-- root/root ./usr/share/man/man1/mirexa.1.gz
-rw-r--r-- root/root ./usr/share/metainfo/org.mirexa.mirexa.metainfo.xml
-rw-r--r-- root/root ./usr/share/mime/packages/mirexa.xml
LIST
diff "$work/expected" "$work/files" >"$work/diff" || fail "files of the package: $(cat "$work/diff")"
if grep '^d' "$work/contents" | grep -v '^drwxr-xr-x root/root'; then
  fail "a folder that is not root's 0755"
fi

# The desktop entry and its launcher name the packaged program, not the
# folder the package was staged in.
dpkg-deb -x "$deb" "$work/tree" || fail "dpkg-deb -x"
grep -qx 'Exec=/usr/libexec/mirexa/mirexa-launch %F' "$work/tree/usr/share/applications/mirexa.desktop" ||
  fail "Exec: $(grep Exec "$work/tree/usr/share/applications/mirexa.desktop")"
grep -qx "exec '/usr/bin/mirexa' \"\$@\"" "$work/tree/usr/libexec/mirexa/mirexa-launch" ||
  fail "launcher: $(cat "$work/tree/usr/libexec/mirexa/mirexa-launch")"
zcat "$work/tree/usr/share/doc/mirexa/changelog.gz" | head -n1 | grep -qF "mirexa ($version)" ||
  fail "changelog: $(zcat "$work/tree/usr/share/doc/mirexa/changelog.gz" | head -n1)"

# lintian: nothing worse than information. It says that it runs as root,
# which is no finding.
lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 || fail "lintian: $(cat "$work/lintian")"
cat "$work/lintian"

# AppStream: the metadata alone, then with the desktop entry it launches.
appstreamcli validate --no-net --pedantic \
  "$work/tree/usr/share/metainfo/org.mirexa.mirexa.metainfo.xml" >"$work/appstream" 2>&1 ||
  fail "appstreamcli validate: $(cat "$work/appstream")"
appstreamcli validate-tree --pedantic "$work/tree" >"$work/appstream-tree" 2>&1 ||
  fail "appstreamcli validate-tree: $(cat "$work/appstream-tree")"
grep -q "<release version=\"$version\"" "$work/tree/usr/share/metainfo/org.mirexa.mirexa.metainfo.xml" ||
  fail "the metadata's release is not $version"

# The manual page: no warning from groff or man (as lintian runs it), and
# it documents what --help names.
page="$work/mirexa.1"
zcat "$work/tree/usr/share/man/man1/mirexa.1.gz" >"$page" || fail "the manual page is not gzip"
groff -man -Wall -z "$page" >"$work/groff" 2>&1 || fail "groff: $(cat "$work/groff")"
[ ! -s "$work/groff" ] || fail "groff: $(cat "$work/groff")"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "$page" >/dev/null 2>"$work/man.err" ||
  fail "man: $(cat "$work/man.err")"
[ ! -s "$work/man.err" ] || fail "man: $(cat "$work/man.err")"
# Not to a terminal, man gives the plain text.
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" >"$work/man.txt" 2>&1 || fail "man: $(cat "$work/man.txt")"
for word in NAME SYNOPSIS OPTIONS ENVIRONMENT FILES "EXIT STATUS" --help --version -- SETTING \
  MIREXA.SET XDG_STATE_HOME "mirexa -- -odd.mrx"; do
  grep -qF -- "$word" "$work/man.txt" || fail "the manual page lacks $word"
done
grep -qF "Mirexa $version" "$work/man.txt" || fail "the manual page is not of version $version"
env -u DISPLAY -u WAYLAND_DISPLAY "$work/tree/usr/bin/mirexa" --version >"$work/version" ||
  fail "the packaged program's --version"
[ "$(cat "$work/version")" = "mirexa $version" ] || fail "--version: $(cat "$work/version")"
