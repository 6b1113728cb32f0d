#!/usr/bin/python3
"""Summaries saved as .xlsx and .ods, read back by openpyxl and by LibreOffice.

For each table, the summary is saved as the semicolon file, as .xlsx and as .ods. openpyxl reads
the .xlsx: one sheet « Résumé », the header bold and frozen, the same rows as the file, every
statistic a number equal to the file's and shown with its digits, and exactly the double that
the .ods holds (and, for values that need 17 digits, the double they are known to be). Its parts are well-formed XML, their elements in the order
their schema sets. LibreOffice converts both workbooks to semicolon files, once as their cells
are shown (each must read as the file's line, with its decimal separator) and once with every
text quoted (no statistic may be quoted: each is a number).

The README's session that saves a workbook is run too, and must print what the README shows.

Usage: workbook_summaries.py CALVANE_CLI PENGUINS_CSV WORK_FOLDER PROJECT_FOLDER
"""
import csv
import io
import os
import shutil
import subprocess
import sys
import zipfile
from xml.etree import ElementTree

import openpyxl

cli, penguins, work, project = sys.argv[1:5]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def french(text):
    """The penguins with decimal commas, as a French spreadsheet exports them."""
    lines = text.splitlines()
    return "\n".join([lines[0]] + [line.replace(".", ",") for line in lines[1:]]) + "\n"


with open(penguins, encoding="utf-8") as f:
    penguins_text = f.read()

# name: (table, arguments)
tables = {
    "penguins": (penguins_text, ["-s", "1", "--measures", "3-6", "-d", ".", "--stats", "all"]),
    "penguins-fr": (french(penguins_text),
                    ["-s", "species", "--measures", "3-6", "-d", ",", "--stats", "n,mean,sd,q1"]),
    # Empty fields (no number, a single number), scientific form, a deviation past the double
    # range (INF), names with markup and doubled blanks.
    "edges": ("Espece;Mesure;Autre\n"
              "Pie & <geai>;0,00001;1\n"
              "Pie & <geai>;0,00002;\n"
              "Mésange  bleue;1,7E308;\n"
              "Mésange  bleue;-1,7E308;\n"
              " Vide;x;\n",
              ["-s", "1", "-m", "2", "-d", ",", "--stats", "min,max,mean,sd,n"]),
    # Groups of two columns and the other statistics, in each layout.
    "penguins-groups": (penguins_text, ["-s", "species,island", "--measures", "3-6", "-d", ".",
                                        "--stats", "n,se,cv,ci95,iqr,range,sum,psd,p90"]),
    "penguins-columns": (french(penguins_text),
                         ["-s", "species,sex", "--measures", "3-6", "-d", ",", "--layout",
                          "columns", "--stats", "mean,sd,p5"]),
    # Statistics whose double needs 17 digits, one more than a printf of 16 keeps.
    "seventeen-digits": ("Espece;Mesure\n"
                         "A;0,1\nA;0,2\n"
                         "B;0,12345678901234567\n",
                         ["-s", "1", "-m", "2", "-d", ",", "--stats", "min,max,mean,sum"]),
}

# The doubles some cells must hold exactly: (table, row, column) from 1.
known_doubles = {
    ("seventeen-digits", 2, 2): 0.1,
    ("seventeen-digits", 3, 2): 0.2,
    ("seventeen-digits", 4, 2): (0.1 + 0.2) / 2,
    ("seventeen-digits", 5, 2): 0.1 + 0.2,
    **{("seventeen-digits", row, 2): 0.12345678901234567 for row in range(6, 10)},
}

SPREADSHEET = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
TABLE = "{urn:oasis:names:tc:opendocument:xmlns:table:1.0}"
OFFICE = "{urn:oasis:names:tc:opendocument:xmlns:office:1.0}"

# The children of a worksheet and of a style sheet, in the order of their schema (ECMA-376).
schema_orders = {
    "xl/worksheets/sheet1.xml": (
        "worksheet", ["sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData",
                      "sheetCalcPr", "sheetProtection", "protectedRanges", "scenarios",
                      "autoFilter", "sortState", "dataConsolidate", "customSheetViews",
                      "mergeCells", "phoneticPr", "conditionalFormatting", "dataValidations",
                      "hyperlinks", "printOptions", "pageMargins", "pageSetup", "headerFooter",
                      "rowBreaks", "colBreaks", "customProperties", "cellWatches",
                      "ignoredErrors", "smartTags", "drawing", "legacyDrawing",
                      "legacyDrawingHF", "picture", "oleObjects", "controls", "webPublishItems",
                      "tableParts", "extLst"]),
    "xl/styles.xml": (
        "styleSheet", ["numFmts", "fonts", "fills", "borders", "cellStyleXfs", "cellXfs",
                       "cellStyles", "dxfs", "tableStyles", "colors", "extLst"]),
}


def check_parts(name, path):
    """Every XML part well-formed, the worksheet's and styles' children in their schema's order,
    the two fills every workbook starts with."""
    with zipfile.ZipFile(path) as archive:
        parts = {}
        for part in archive.namelist():
            try:
                parts[part] = ElementTree.fromstring(archive.read(part))
            except ElementTree.ParseError as error:
                check(False, f"{name}.xlsx: {part} is no XML: {error}")
    for part, (root, order) in schema_orders.items():
        element = parts.get(part)
        check(element is not None and element.tag == SPREADSHEET + root,
              f"{name}.xlsx: no {root} in {part}")
        if element is None:
            continue
        children = [child.tag.removeprefix(SPREADSHEET) for child in element]
        check(all(child in order for child in children)
              and children == sorted(children, key=order.index),
              f"{name}.xlsx: {part} has {children}")
    styles = parts.get("xl/styles.xml")
    fills = [] if styles is None else [
        fill.get("patternType") for fill in styles.iter(SPREADSHEET + "patternFill")]
    check(fills[:2] == ["none", "gray125"], f"{name}.xlsx: fills {fills}")


def ods_numbers(path):
    """The number cells of an .ods sheet, row by row, as the doubles they hold (None for any
    other cell)."""
    with zipfile.ZipFile(path) as archive:
        root = ElementTree.fromstring(archive.read("content.xml"))
    rows = []
    for row in root.iter(TABLE + "table-row"):
        cells = []
        for cell in row.iter(TABLE + "table-cell"):
            repeated = min(int(cell.get(TABLE + "number-columns-repeated", "1")), 1000)
            number = (float(cell.get(OFFICE + "value"))
                      if cell.get(OFFICE + "value-type") == "float" else None)
            cells += [number] * repeated
        rows.append(cells)
    return rows


def name_columns(arguments):
    """The fields before a row's numbers: its label, or its groups' values and statistic."""
    if "--layout" not in arguments:
        return 1
    return arguments[arguments.index("-s") + 1].count(",") + 2


def run_cli(table, arguments, output):
    # Under a French locale, where printf writes decimal commas, when the machine has one.
    subprocess.run([cli, "-q", "-c", "65001", *arguments, "-o", output, table], check=True,
                   env={**os.environ, "LC_ALL": "fr_FR.ISO-8859-1"})


def csv_rows(path, encoding="utf-8-sig"):
    with open(path, encoding=encoding, newline="") as f:
        return list(csv.reader(f, delimiter=";"))


def decimals(text):
    """The digits after the decimal separator, and whether the text has an exponent."""
    mantissa, _, exponent = text.partition("E")
    for separator in ",.":
        if separator in mantissa:
            return len(mantissa) - mantissa.index(separator) - 1, bool(exponent)
    return 0, bool(exponent)


def shown_format(number_format):
    mantissa, _, exponent = number_format.partition("E")
    return (len(mantissa) - mantissa.index(".") - 1 if "." in mantissa else 0), bool(exponent)


def shown_exponent(text):
    mantissa, e, exponent = text.partition("E")
    return mantissa + e + ("+" + exponent if exponent and exponent[0] != "-" else exponent)


def as_number(text, separator):
    return float(text.replace(separator, "."))


def close_numbers(shown, written):
    """Two texts of the same number to one unit of their fifteenth digit."""
    try:
        a, b = float(shown), float(written)
    except ValueError:
        return False
    return abs(a - b) <= 1e-14 * abs(b)


summaries = {}
seen_doubles = set()
for name, (text, arguments) in tables.items():
    table = os.path.join(work, name + ".csv")
    with open(table, "w", encoding="utf-8") as f:
        f.write(text)
    separator = arguments[arguments.index("-d") + 1]
    outputs = {kind: os.path.join(work, f"{name}.summary.{kind}") for kind in ("csv", "xlsx", "ods")}
    for output in outputs.values():
        run_cli(table, arguments, output)
    expected = csv_rows(outputs["csv"])
    names = name_columns(arguments)
    summaries[name] = (expected, separator, outputs, names)

    # openpyxl: the cells themselves.
    check_parts(name, outputs["xlsx"])
    held = ods_numbers(outputs["ods"])
    book = openpyxl.load_workbook(outputs["xlsx"])
    check(book.sheetnames == ["Résumé"], f"{name}: sheets {book.sheetnames}")
    sheet = book["Résumé"]
    check(sheet.freeze_panes == "A2", f"{name}: frozen at {sheet.freeze_panes}")
    rows = list(sheet.iter_rows())
    check(len(rows) == len(expected), f"{name}: {len(rows)} rows, the file has {len(expected)}")
    for row_number, (cells, fields) in enumerate(zip(rows, expected), start=1):
        values = [cell.value for cell in cells] + [None] * (len(fields) - len(cells))
        check(len(values) == len(fields), f"{name} row {row_number}: {len(values)} cells")
        if row_number == 1:
            check(values == fields, f"{name}: header {values}")
            check(all(cell.font.b for cell in cells), f"{name}: header not bold")
            continue
        check(values[:names] == fields[:names], f"{name} row {row_number}: names {values[:names]!r}")
        check(not any(cell.font.b for cell in cells[:names]),
              f"{name} row {row_number}: name in bold")
        for cell, value, field in zip(cells[names:], values[names:], fields[names:]):
            where = f"{name} row {row_number} {cell.coordinate}"
            if field == "":
                check(value is None, f"{where}: {value!r} where the file is empty")
            elif field in ("INF", "-INF", "NAN"):
                check(value == field, f"{where}: {value!r} where the file has {field}")
            else:
                check(isinstance(value, (int, float)) and not isinstance(value, bool),
                      f"{where}: {value!r} is no number")
                if isinstance(value, (int, float)):
                    wanted = as_number(field, separator)
                    check(abs(value - wanted) <= 1e-14 * abs(wanted),
                          f"{where}: {value!r} where the file has {field}")
                    # The double itself, as the .ods holds it, to its last bit.
                    in_ods = held[row_number - 1][cell.column - 1]
                    check(value == in_ods, f"{where}: {value!r} where the .ods holds {in_ods!r}")
                    known = known_doubles.get((name, row_number, cell.column))
                    check(known is None or value == known,
                          f"{where}: {value!r} where the double is {known!r}")
                    if known is not None:
                        seen_doubles.add((name, row_number, cell.column))
                    check(shown_format(cell.number_format) == decimals(field),
                          f"{where}: format {cell.number_format} for {field}")

    # The OpenDocument sheet's first row stays in view.
    with zipfile.ZipFile(outputs["ods"]) as archive:
        check(archive.namelist()[0] == "mimetype"
              and archive.read("mimetype") == b"application/vnd.oasis.opendocument.spreadsheet",
              f"{name}: the .ods does not start with its type")
        settings = archive.read("settings.xml").decode()
        check('config:name="VerticalSplitPosition" config:type="int">1<' in settings,
              f"{name}: the .ods header is not frozen")

# LibreOffice, every workbook in one start: as shown, then with every text quoted.
profile = "file://" + os.path.join(work, "libreoffice-profile")
for folder, options in (("shown", "59,34,76,1,,1033,false,false,true"),
                        ("quoted", "59,34,76,1,,1033,true,false,true")):
    books = [outputs[kind] for _, _, outputs, _ in summaries.values() for kind in ("xlsx", "ods")]
    subprocess.run(["soffice", f"-env:UserInstallation={profile}", "--headless", "--convert-to",
                    f"csv:Text - txt - csv (StarCalc):{options}", "--outdir",
                    os.path.join(work, folder), *books],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)

check(seen_doubles == set(known_doubles),
      f"cells of known doubles not read: {sorted(set(known_doubles) - seen_doubles)}")

for name, (expected, separator, outputs, names) in summaries.items():
    for kind in ("xlsx", "ods"):
        converted = os.path.basename(outputs[kind]).rsplit(".", 1)[0] + ".csv"
        shown = csv_rows(os.path.join(work, "shown", converted), "utf-8")
        check(len(shown) == len(expected), f"{name}.{kind}: LibreOffice reads {len(shown)} rows")
        for row_number, (cells, fields) in enumerate(zip(shown, expected), start=1):
            cells = cells + [""] * (len(fields) - len(cells))
            # LibreOffice shows the full stop of the C locale, where the file has its separator,
            # and a spreadsheet signs every exponent (1.7E+308 for the file's 1.7E308).
            wanted = [field if row_number == 1 or column < names
                      else shown_exponent(field.replace(separator, "."))
                      for column, field in enumerate(fields)]
            # LibreOffice rounds its own 17 digits to the 15 it shows, the file the exact value
            # (or the mean's wider one): the last digit may then differ by one.
            check(len(cells) == len(wanted)
                  and all(cell == field or (row_number > 1 and column >= names
                                            and close_numbers(cell, field))
                          for column, (cell, field) in enumerate(zip(cells, wanted))),
                  f"{name}.{kind} row {row_number}: shown {cells}, file {wanted}")
        with open(os.path.join(work, "quoted", converted), encoding="utf-8") as f:
            lines = f.read().splitlines()
        for row_number, (line, fields) in enumerate(zip(lines[1:], expected[1:]), start=2):
            statistics = line.split(";")[names:]
            for field, cell in zip(fields[names:], statistics):
                if field not in ("", "INF", "-INF", "NAN"):
                    check(not cell.startswith('"'),
                          f"{name}.{kind} row {row_number}: {cell} is text for LibreOffice")
                    check(abs(float(cell) - as_number(field, separator))
                          <= 1e-14 * abs(as_number(field, separator)),
                          f"{name}.{kind} row {row_number}: {cell} where the file has {field}")

# The README's commands, in its block that saves resume.xlsx, with the output it shows.
with open(os.path.join(project, "README.md"), encoding="utf-8") as f:
    blocks = f.read().split("```console\n")
session = next(block.split("```")[0] for block in blocks if "-o resume.xlsx" in block)
commands = []
for line in session.splitlines():
    if line.startswith("$ "):
        commands.append((line[2:], []))
    else:
        commands[-1][1].append(line)
for command, shown in commands:
    command = (command.replace("build/release/cli/calvane-cli", cli)
               .replace("examples/", os.path.join(project, "examples", ""))
               .replace("python3 ", "/usr/bin/python3 "))
    printed = subprocess.run(command, shell=True, cwd=work, capture_output=True, text=True)
    check(printed.returncode == 0 and printed.stdout.splitlines() == shown,
          f"README: {command} printed {printed.stdout!r} {printed.stderr!r}")

for failure in failures[:40]:
    print(failure)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
