#!/bin/sh
# A screen reader's view, through a real AT-SPI client on a private session
# bus: menu items named without their key text, each document's list named
# after its document with its entries as children, the filter bar with its
# text, check box and count inside its document window, the Add dialog's
# named fields, and a focus event naming the entry that Down moves to.
if [ -z "${MIREXA_E2E_SESSION:-}" ]; then
  for tool in dbus-run-session /usr/libexec/at-spi-bus-launcher; do
    if ! command -v "$tool" >/dev/null 2>&1 && [ ! -x "$tool" ]; then
      echo "skipped: $tool is not installed (Debian's dbus and at-spi2-core)" >&2
      exit 77
    fi
  done
  if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
    echo "skipped: Debian's python3-pyatspi is not installed" >&2
    exit 77
  fi
  # The accessibility bus puts its socket in the runtime folder.
  runtime=$(mktemp -d "${TMPDIR:-/tmp}/mirexa-a11y.XXXXXX")
  chmod 700 "$runtime"
  MIREXA_E2E_SESSION=1 XDG_RUNTIME_DIR=$runtime dbus-run-session -- sh "$0" "$@"
  code=$?
  rm -rf "$runtime"
  exit $code
fi
. "$(dirname "$0")/lib.sh"

glossary="$E2E_DIR/words.mrx"
printf ' ABC     FIRST ONE\r\n DEF     SECOND\r\n GHI     THIRD\r\n' >"$glossary"

e2e_start_display
e2e_start_program "DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS" \
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 -- "$glossary"
e2e_wait_window "^Mirexa - \\[$glossary\\]\$"
e2e_wait_active "$glossary"

/usr/bin/python3 "$(dirname "$0")/accessibility_client.py" "$glossary" \
  'ABC     FIRST ONE' 'DEF     SECOND' 'GHI     THIRD' ||
  e2e_fail "the accessible tree (above)"

e2e_wait_active '^Mirexa'
e2e_key alt+x
e2e_wait_exit
e2e_expect_bytes "$glossary" ' ABC     FIRST ONE\r\n DEF     SECOND\r\n GHI     THIRD\r\n'
