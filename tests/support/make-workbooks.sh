#!/usr/bin/env bash
# Makes the French workbook of tests/support/user-files/ as its users make theirs (see
# user_files.h): releves.xlsx written by python3-openpyxl, then opened and saved by LibreOffice
# Calc in a French session as releves-calc.xlsx and releves-calc.ods, and exported by it as the
# semicolon CSV releves-point-virgule.csv, without the two empty rows above the table (a
# table's export starts at its header); and the windows' run table (tests/window/run/) opened
# from CSV by LibreOffice Calc in French and saved as run-table.xlsx and run-table.ods.
set -euo pipefail
folder=$(cd "$(dirname "$0")" && pwd)/user-files
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work LANG=fr_FR.UTF-8

/usr/bin/python3 - "$work/releves.xlsx" <<'PYTHON'
import datetime, sys
from openpyxl import Workbook

book = Workbook()
sheet = book.active
sheet.title = "Relevés"
# Two empty rows and one empty column before the table; heights and diameters typed as text
# with a decimal comma now and then; a formula column; a date and a boolean column.
header = ["Placette", "Espèce", "Hauteur (m)", "Diamètre (cm)", "Volume", "Date", "Vérifié",
          "Double diamètre"]
rows = [
    (1, "Épicéa commun", 12.5, "31,5", 0.6, datetime.date(2023, 5, 2), True),
    (2, "Hêtre", "8,25", 24, 1.25, datetime.date(2023, 5, 3), False),
    (3, "Épicéa commun", 14.75, 33, 0.1, datetime.date(2023, 5, 4), True),
    (4, "Chêne pédonculé", 20.125, "45,5", 2.5, datetime.date(2023, 5, 5), True),
    (5, "Hêtre", 9.5, 26.5, 0.3, datetime.date(2023, 6, 1), False),
    (6, "Æsculus hippocastanum", 11, 30, 1e-3, datetime.date(2023, 6, 2), True),
]
for column, name in enumerate(header):
    sheet.cell(row=3, column=2 + column, value=name)
for row, values in enumerate(rows):
    for column, value in enumerate(values):
        sheet.cell(row=4 + row, column=2 + column, value=value)
    sheet.cell(row=4 + row, column=6).number_format = "0.000"
    sheet.cell(row=4 + row, column=7).number_format = "DD/MM/YYYY"
    sheet.cell(row=4 + row, column=9, value=f"=E{4 + row}*2")
# A species' name merged over two rows: the value is in the first cell only.
sheet.cell(row=10, column=2, value=7)
sheet.cell(row=10, column=3, value="Pin sylvestre")
sheet.merge_cells("C10:C11")
sheet.cell(row=10, column=4, value=17)
sheet.cell(row=11, column=2, value=8)
sheet.cell(row=11, column=4, value=18)
notes = book.create_sheet("Notes")
notes.append(["Espèce", "Remarque", "Hauteur (m)"])
notes.append(["Hêtre", "abîmé", 3])
notes.append(["Frêne", "sain", 4.5])
book.save(sys.argv[1])
PYTHON

mkdir "$work/calc"
for type in xlsx ods 'csv:Text - txt - csv (StarCalc):59,34,76,1'; do
    soffice --headless --convert-to "$type" --outdir "$work/calc" "$work/releves.xlsx" >/dev/null
done
printf 'Id;Taxon;Lieu;Longueur;Largeur aile\r\n1;Pinus;A;5,1;2\r\n2;Pinus;C;4,9;\r\n' \
    >"$work/run-table.csv"
for type in xlsx ods; do
    soffice --headless --infilter='CSV:59,34,76,1' --convert-to "$type" --outdir "$work/calc" \
        "$work/run-table.csv" >/dev/null
    cp "$work/calc/run-table.$type" "$folder/run-table.$type"
done
cp "$work/releves.xlsx" "$folder/releves.xlsx"
cp "$work/calc/releves.xlsx" "$folder/releves-calc.xlsx"
cp "$work/calc/releves.ods" "$folder/releves-calc.ods"
tail -n +3 "$work/calc/releves.csv" >"$folder/releves-point-virgule.csv"
