"""An example's workbook as a clerk sends it: read by a spreadsheet reader and printed by LibreOffice.

usage: test_workbook_fit_to_send.py ZRW REPORT_TOML [SOFFICE]

Under each of the report's break options: no value wider than its column, no sheet left empty, the
report footer's sheet (the grand total) equal to the text report's, every sheet set up to print
landscape and one page wide under its heading row with the title and "page N of M", and the same
workbook whatever the user's language; LibreOffice prints every sheet one page wide.
"""

import os
import pathlib
import re
import subprocess
import sys
import tempfile
import tomllib
import unittest

import openpyxl

ZRW, REPORT = sys.argv[1], sys.argv[2]
SOFFICE = sys.argv[3] if len(sys.argv) > 3 else None

DEFINITION = tomllib.loads(pathlib.Path(REPORT).read_text(encoding="utf-8"))
SHEETS = DEFINITION.get("xlsx", {}).get("sheets", {})
FOOTER_SHEET = SHEETS.get("report_footer")
# The break options of a report that has them, each a workbook of its own sheets.
BREAKS = [["--param", f"pQuebra={value}"] for value in DEFINITION.get("parameters", {}).get("pQuebra", {}).get(
    "values", {})] or [[]]
AMOUNT = re.compile(r"-?\d{1,3}(?:\.\d{3})*,\d{2}|-?\d+")
ENGLISH = {"LANG": "C", "LC_ALL": "", "LANGUAGE": ""}
PORTUGUESE = {"LANG": "pt_BR.UTF-8", "LC_ALL": "", "LANGUAGE": ""}


def shown(value, number_format):
    """The text a sheet shows for a cell's value, as its format writes it."""
    if value is None:
        return ""
    if hasattr(value, "strftime"):
        return value.strftime("%d/%m/%Y %H:%M" if (value.hour, value.minute) != (0, 0) else "%d/%m/%Y")
    if isinstance(value, (int, float)) and number_format == "#,##0.00":
        return f"{value:,.2f}"
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return str(value)


def pt_br(number):
    """A number as "1,234.56" written as the Portuguese report writes it, "1.234,56"."""
    return number.replace(",", "_").replace(".", ",").replace("_", ".")


def zrw(*arguments, environment=None):
    return subprocess.run([ZRW, *arguments], check=True, capture_output=True, text=True,
                          env={**os.environ, "SOURCE_DATE_EPOCH": "1700000000", "TZ": "UTC", **(environment or {})})


def printed_runs(folder):
    """Per break option: its options, its workbooks by the user's language, the workbook read, its text."""
    database = folder / "demo.sqlite"
    zrw("demo-db", "provisao-ferias", "-o", str(database))
    runs = []
    for number, options in enumerate(BREAKS):
        files = {name: folder / f"run-{number}-{name}.xlsx" for name in ("C", "pt_BR")}
        for name, environment in (("C", ENGLISH), ("pt_BR", PORTUGUESE)):
            zrw("print", REPORT, "--db", str(database), "--quiet", *options, "-o", str(files[name]),
                environment=environment)
        text = folder / f"run-{number}.txt"
        zrw("print", REPORT, "--db", str(database), "--quiet", *options, "-o", str(text), environment=ENGLISH)
        runs.append((options, files, openpyxl.load_workbook(files["C"]), text.read_text(encoding="utf-8")))
    return runs


class WorkbookFitToSend(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.runs = printed_runs(pathlib.Path(cls.folder.name))

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def sheets(self):
        return [(options, sheet) for options, files, workbook, text in self.runs for sheet in workbook.worksheets]

    def test_no_value_is_wider_than_its_column(self):
        for options, sheet in self.sheets():
            with self.subTest(options=options, sheet=sheet.title):
                # The title on the first sheet's first row runs on over the empty cells beside it.
                for row in sheet.iter_rows(min_row=2):
                    for cell in row:
                        width = sheet.column_dimensions[cell.column_letter].width
                        text = shown(cell.value, cell.number_format)
                        self.assertLessEqual(len(text), width, f"{cell.coordinate} '{text}'")

    def test_every_sheet_of_the_sections_has_rows(self):
        for options, sheet in self.sheets():
            if sheet is sheet.parent.worksheets[0]:
                continue
            with self.subTest(options=options, sheet=sheet.title):
                self.assertGreaterEqual(sheet.max_row, 2)
                self.assertTrue(any(value is not None for value in next(sheet.iter_rows(min_row=2, values_only=True))))

    def test_every_sheet_prints_landscape_one_page_wide_under_its_headings(self):
        title = DEFINITION["title"]
        for options, sheet in self.sheets():
            with self.subTest(options=options, sheet=sheet.title):
                self.assertEqual(sheet.page_setup.orientation, "landscape")
                self.assertTrue(sheet.sheet_properties.pageSetUpPr.fitToPage)
                self.assertIn(sheet.page_setup.fitToWidth, (None, 1))  # 1 is the format's default, left unwritten
                self.assertEqual(sheet.page_setup.fitToHeight, 0)
                self.assertEqual(sheet.oddHeader.center.text, title.replace("&", "&&"))
                self.assertEqual(sheet.oddFooter.center.text, "Página &P de &N")
                if sheet is not sheet.parent.worksheets[0]:
                    self.assertEqual(sheet.print_title_rows, "$1:$1")

    def test_the_workbook_is_the_same_in_every_language_of_the_user(self):
        for options, files, workbook, text in self.runs:
            with self.subTest(options=options):
                self.assertEqual(files["C"].read_bytes(), files["pt_BR"].read_bytes())
                summary = workbook.worksheets[0]
                self.assertEqual(summary.title, "Relatório")
                self.assertEqual([cell.value for cell in summary[3]], ["Parâmetro", "Valor", "Significado"])

    @unittest.skipIf(FOOTER_SHEET is None, "the definition gives the report footer no sheet")
    def test_the_grand_total_equals_the_text_reports(self):
        template = DEFINITION["page"]["report_footer"].splitlines()
        title = next(at for at, line in enumerate(template) if line.strip())
        for options, files, workbook, text in self.runs:
            with self.subTest(options=options):
                lines = text.splitlines()
                # The title line's words before its first field, if any, find it in the text.
                words = template[title].split("{")[0].strip()
                start = max(at for at, line in enumerate(lines) if line.strip().startswith(words))
                printed = [figure for at in range(title, len(template)) if "{total." in template[at]
                           for figure in AMOUNT.findall(lines[start + at - title])]
                (row,) = workbook[FOOTER_SHEET].iter_rows(min_row=2)
                self.assertTrue(printed)
                self.assertEqual([pt_br(shown(cell.value, cell.number_format)) for cell in row], printed)

    @unittest.skipIf(SOFFICE is None, "LibreOffice is not installed")
    def test_libreoffice_prints_every_sheet_one_page_wide(self):
        for options, files, workbook, text in self.runs:
            with self.subTest(options=options), tempfile.TemporaryDirectory() as folder:
                profile = pathlib.Path(folder) / "profile"
                subprocess.run([SOFFICE, f"-env:UserInstallation=file://{profile}", "--headless", "--convert-to",
                                "pdf", "--outdir", folder, str(files["C"])], check=True, capture_output=True,
                               timeout=120)
                pdf = pathlib.Path(folder) / (files["C"].stem + ".pdf")
                info = subprocess.run(["pdfinfo", str(pdf)], check=True, capture_output=True, text=True).stdout
                pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
                width, height = map(float, re.search(r"^Page size:\s+([\d.]+) x ([\d.]+)", info, re.M).groups())
                self.assertGreater(width, height)
                # A sheet's first and last headings stand on each of its pages only when it is one page wide.
                edges = [(str(sheet["A1"].value).split()[0], str(sheet.cell(1, sheet.max_column).value).split()[0])
                         for sheet in workbook.worksheets[1:]]
                for page in range(1, pages + 1):
                    shown_text = subprocess.run(["pdftotext", "-layout", "-f", str(page), "-l", str(page), str(pdf),
                                                 "-"], check=True, capture_output=True, text=True).stdout
                    self.assertIn(f"Página {page} de {pages}", shown_text)
                    if page == 1:
                        self.assertIn("Parâmetro", shown_text)
                        continue
                    self.assertTrue(any(first in shown_text and last in shown_text for first, last in edges),
                                    f"page {page} of {pages} lacks a sheet's first or last column:\n{shown_text}")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
