#!/bin/sh
# Spreadsheets with the real LibreOffice Calc (headless, with a profile of
# its own): a glossary whose keys a spreadsheet would take for a number, a
# date, a boolean and a formula, with a formula-like description, is
# exported as .xlsx (openpyxl checks that every cell is a text cell, the
# header bold and frozen, the columns' widths) and as CSV. LibreOffice
# opens and saves each again; the .xlsx it wrote, imported into a new
# window and saved, gives the original's bytes, and its CSV shows no
# formula worked out. A table with number, date, boolean and formula cells
# made by openpyxl imports only its text row.
. "$(dirname "$0")/lib.sh"

command -v soffice >/dev/null 2>&1 ||
  e2e_fail "soffice is not installed (Debian's libreoffice-calc-nogui)"
/usr/bin/python3 -c 'import openpyxl' 2>/dev/null ||
  e2e_fail "openpyxl is not installed (Debian's python3-openpyxl)"
cells="/usr/bin/python3 $(dirname "$0")/spreadsheet_cells.py"

# LibreOffice under its own home, profile and temporary folder, never left
# running: each conversion has a generous time limit, and nothing of its
# profile may outlive it.
profile="$E2E_DIR/office-profile"
soffice_convert() {
  mkdir -p "$E2E_DIR/office-tmp"
  HOME="$E2E_DIR/home" TMPDIR="$E2E_DIR/office-tmp" timeout -k 10 240 \
    soffice "-env:UserInstallation=file://$profile" --headless --norestore --nolockcheck \
    "$@" >>"$E2E_DIR/soffice.log" 2>&1 ||
    e2e_fail "soffice $* failed: $(cat "$E2E_DIR/soffice.log")"
  left=$(pgrep -f "$profile" || true)
  if [ -n "$left" ]; then
    for pid in $left; do kill -9 "$pid" 2>/dev/null; done
    e2e_fail "soffice was left running"
  fi
}

e2e_start_display
e2e_start_program
e2e_wait_window '^Mirexa$'
e2e_wait_active '^Mirexa$'

original="$E2E_DIR/original.mrx"
lines=' 0012    LEADING ZEROS\r\n 1E5     NOT A NUMBER\r\n =SUM    NOT A FORMULA\r\n JAN-01  NOT A DATE\r\n LINK    =HYPERLINK("http://example.com","see")\r\n TRUE    NOT A BOOLEAN\r\n'
printf "$lines" >"$original"
mkdir -p "$E2E_DIR/office" "$E2E_DIR/home"

e2e_key F3
e2e_wait_active '^File Open$'
e2e_type "$original"
e2e_key Return
e2e_wait_no_window '^File Open$'
e2e_wait_active "$original"

# File > Export, once as .xlsx and once as CSV.
for table in "$E2E_DIR/table.xlsx" "$E2E_DIR/table.csv"; do
  e2e_wait_active "$original"
  e2e_key alt+f
  e2e_key p
  e2e_wait_active '^Export$'
  e2e_key ctrl+a
  e2e_type "$table"
  e2e_key Return
  e2e_wait_file "$table"
  e2e_wait_no_window '^Export$'
done
$cells check "$E2E_DIR/table.xlsx" || e2e_fail "the exported cells are not all text"

# LibreOffice opens each and saves it again, the CSV read as UTF-8 as its
# import dialog offers.
soffice_convert --convert-to xlsx --outdir "$E2E_DIR/office" "$E2E_DIR/table.xlsx"
soffice_convert --infilter=CSV:44,34,76,1 --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' \
  --outdir "$E2E_DIR/office" "$E2E_DIR/table.csv"
e2e_wait_file "$E2E_DIR/office/table.xlsx"
e2e_wait_file "$E2E_DIR/office/table.csv"

# The spreadsheet's own CSV: no formula was worked out, the guarded
# fields are their text.
guard=$(printf '\342\201\240')
grep -q '#NAME?' "$E2E_DIR/office/table.csv" && e2e_fail "a formula was evaluated: $(cat "$E2E_DIR/office/table.csv")"
for field in "${guard}=SUM,NOT A FORMULA" "LINK,\"${guard}=HYPERLINK(\"\"http://example.com\"\",\"\"see\"\")\""; do
  grep -qF "$field" "$E2E_DIR/office/table.csv" ||
    e2e_fail "no '$field' in the spreadsheet's CSV: $(cat "$E2E_DIR/office/table.csv")"
done

# Imports a table into a new window and saves that window as `$2`.
import_and_save() {
  e2e_key alt+f
  e2e_key n
  e2e_wait "a new document" sh -c "! xdotool getactivewindow getwindowname | grep -q '\\.mrx'"
  e2e_key alt+f
  e2e_key i
  e2e_wait_active '^Import$'
  e2e_type "$1"
  e2e_key Return
  e2e_wait_active '^Import preview$'
  e2e_key Return
  e2e_wait_no_window '^Import preview$'
  e2e_wait_window '<>'
  e2e_wait_active '^Mirexa'
  e2e_key F2
  e2e_wait_active '^File Save As$'
  e2e_type "$2"
  e2e_key Return
  e2e_wait_file "$2"
  e2e_wait_no_window '^File Save As$'
}

import_and_save "$E2E_DIR/office/table.xlsx" "$E2E_DIR/copy.mrx"
e2e_expect_bytes "$E2E_DIR/copy.mrx" "$lines"

$cells values "$E2E_DIR/values.xlsx" || e2e_fail "openpyxl could not write the table"
e2e_wait_active '^Mirexa'
import_and_save "$E2E_DIR/values.xlsx" "$E2E_DIR/values.mrx"
e2e_expect_bytes "$E2E_DIR/values.mrx" ' TEXT    stays text\r\n'

e2e_wait_active '^Mirexa'
e2e_key alt+x
e2e_wait_exit
