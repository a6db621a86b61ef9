"""Checks and makes spreadsheet files for spreadsheet_round_trip.sh, with openpyxl.

  spreadsheet_cells.py check FILE    every cell that holds something is a text
                                     cell; the header row is bold and frozen;
                                     columns A and B hold 7 and 69 characters
  spreadsheet_cells.py values FILE   writes a table whose key and description
                                     cells hold a number, a date, a boolean
                                     and a formula, and one row of text
"""
import datetime
import sys

import openpyxl


def check(path):
    sheet = openpyxl.load_workbook(path).worksheets[0]
    faults = []
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is not None and cell.data_type != "s":
                faults.append(f"{cell.coordinate} is of type {cell.data_type}: {cell.value!r}")
    for cell in sheet[1]:
        if cell.value is not None and not cell.font.b:
            faults.append(f"header cell {cell.coordinate} is not bold")
    if sheet.freeze_panes != "A2":
        faults.append(f"frozen at {sheet.freeze_panes}, not below the header")
    for column, characters in (("A", 7), ("B", 69)):
        width = sheet.column_dimensions[column].width
        if not characters <= width < characters + 1:
            faults.append(f"column {column} is {width} wide, not {characters} characters")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


def values(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.append(["key", "description"])
    sheet.append([12, "a number"])
    sheet.append([datetime.datetime(2026, 1, 1), "a date"])
    sheet.append([True, "a boolean"])
    sheet.append(["SUM", "=SUM(1,2)"])
    sheet.append(["TEXT", "stays text"])
    book.save(path)
    return 0


if __name__ == "__main__":
    command, target = sys.argv[1], sys.argv[2]
    sys.exit(check(target) if command == "check" else values(target))
