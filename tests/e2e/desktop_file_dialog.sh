#!/bin/sh
# The desktop's own file dialog (GTK's, as on GNOME or XFCE, through Qt's
# GTK theme) lists glossaries whatever the case of their extension, hides
# other files, and every dialog starts in the folder of the last file chosen
# while the program's own current directory stays where it started.
. "$(dirname "$0")/lib.sh"

theme=$(find /usr/lib -path '*qt6/plugins/platformthemes/libqgtk3.so' 2>/dev/null | head -n1)
if [ -z "$theme" ]; then
  e2e_log "skipped: Qt's GTK theme (qt6-gtk-platformtheme) is not installed"
  exit $E2E_SKIP
fi

mkdir -p "$E2E_DIR/g" "$E2E_DIR/h"
printf ' ABC     FIRST\r\n' >"$E2E_DIR/g/work.mrx"
printf 'not a glossary\n' >"$E2E_DIR/g/notes.txt"
printf ' M       MIXED\r\n' >"$E2E_DIR/h/Mixed.mRx"
printf ' O       OTHER\r\n' >"$E2E_DIR/h/Other.MRX"
# Started in g, which holds nothing but the two files.
cat >"$E2E_DIR/run.sh" <<EOS
#!/bin/sh
cd "$E2E_DIR/g" && exec "$E2E_PROGRAM" "\$@"
EOS
chmod +x "$E2E_DIR/run.sh"
E2E_RUN="$E2E_DIR/run.sh"

e2e_start_display
e2e_start_program QT_QPA_PLATFORMTHEME=gtk3 GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
e2e_wait_window '^Mirexa$'
e2e_wait_active '^Mirexa$'

# GTK fills its list a moment after its window shows: the keys are sent
# again while the dialog is still up, until the wanted window title shows.
choose() {
  want=$1
  shift
  deadline=$(($(date +%s) + E2E_TIMEOUT))
  while :; do
    e2e_key "$@"
    tries=0
    while [ $tries -lt 10 ]; do
      e2e_has_window "$want" && return 0
      sleep 0.05
      tries=$((tries + 1))
    done
    e2e_active_is '^File Open$' || e2e_wait_window "$want"
    [ "$(date +%s)" -lt "$deadline" ] || e2e_fail "timed out waiting for a window titled '$want'"
  done
}

# Open starts in the start-up directory and lists work.mrx alone, first and
# selected: Return opens it.
e2e_key F3
e2e_wait_active '^File Open$'
choose "^Mirexa - \\[$E2E_DIR/g/work.mrx\\]\$" Return

# A file chosen elsewhere, by typing its path.
e2e_wait_active '^Mirexa - '
e2e_key F3
e2e_wait_active '^File Open$'
e2e_key ctrl+l
e2e_type "$E2E_DIR/h/Mixed.mRx"
e2e_key Return
e2e_wait_window "^Mirexa - \\[$E2E_DIR/h/Mixed.mRx\\]\$"

# The next dialog starts in h, where both cases are listed: the last one is
# Other.MRX.
e2e_wait_active '^Mirexa - '
e2e_key F3
e2e_wait_active '^File Open$'
choose "^Mirexa - \\[$E2E_DIR/h/Other.MRX\\]\$" End Return

cwd=$(readlink "/proc/$E2E_PROGRAM_PID/cwd")
[ "$cwd" = "$E2E_DIR/g" ] || e2e_fail "the current directory moved to $cwd"

e2e_wait_active '^Mirexa - '
e2e_key alt+x
e2e_wait_exit
