"""An example's HTML and CSV on the demo database, as a browser and an accounting import see them.

usage: test_html_csv.py ZRW REPORT_TOML [--soffice SOFFICE] [--chromium CHROMIUM]

The CSV parses as RFC 4180 with a row per detail line, and its amounts add up to what SQLite sums to
the cent; LibreOffice imports it with the numbers as numbers. The HTML printed by headless Chromium has
as many pages as zrw's PDF and the same text on each. EXAMPLES holds what differs between the examples,
by the name of the report's folder.
"""

import argparse
import csv
import decimal
import pathlib
import re
import sqlite3
import subprocess
import sys
import tempfile
import unittest

import openpyxl

arguments = argparse.ArgumentParser()
arguments.add_argument("zrw")
arguments.add_argument("report")
arguments.add_argument("--soffice")
arguments.add_argument("--chromium")
ARGUMENTS = arguments.parse_args()
ZRW, REPORT = ARGUMENTS.zrw, ARGUMENTS.report
COMPETENCE = "2026-11-01"

# Per example: the SQL counting its detail lines (the CSV's rows), the CSV's amount columns with the
# query's expression each adds up, its date column, and a number column with the SQL summing it.
EXAMPLES = {
    "provisao-ferias": {
        "lines": "select count(*) from ProvisaoFerias where Compet = ?",
        "summed": {
            "VALORSAL": "VALORSAL",
            "T1": "AJUSTEREMUNERACAO+AJUSTETERCOFERIAS+AJUSTEINSS+AJUSTEFGTS+AJUSTEPIS",
            "T2": "PROVISAOMESREMUNERACAO+PROVISAOMESTERCOFERIAS+PROVISAOMESINSS+PROVISAOMESFGTS+PROVISAOMESPIS",
            "T3": "DIFERENCAPAGAMENTOREMUNERACAO+DIFERENCAPAGAMENTOINSS+DIFERENCAPAGAMENTOFGTS+DIFERENCAPAGAMENTOPIS"
                  "+DIFERENCAPAGAMENTOTERCOFERIAS",
        },
        "date": "DATAINICIAL",
        "number": ("VALORSAL", "select sum(VALORSAL) from ProvisaoFerias where Compet = ?"),
    },
    "lista-funcionarios": {
        # An employee once per establishment, whatever the acquisition periods.
        "lines": "select count(*) from (select distinct CodigoEmpresa, CodigoEstab, CodigoFuncContr"
                 " from ProvisaoFerias where Compet = ?)",
        "summed": {},
        "date": "DataAdmissao",
        "number": ("CodigoFuncContr", "select sum(CodigoFuncContr) from (select distinct CodigoEmpresa, CodigoEstab,"
                                      " CodigoFuncContr from ProvisaoFerias where Compet = ?)"),
    },
}
EXAMPLE = EXAMPLES[pathlib.Path(REPORT).parent.name]
CENT = decimal.Decimal("0.01")


def pdf_pages(pdf):
    """The text of each page of `pdf`, its blanks runs made one."""
    text = subprocess.run(["pdftotext", "-layout", str(pdf), "-"], check=True, capture_output=True,
                          text=True).stdout
    return [" ".join(page.split()) for page in text.split("\f") if page.strip()]


def standing(pdf):
    """How the first page of `pdf` stands: "portrait" or "landscape"."""
    info = subprocess.run(["pdfinfo", str(pdf)], check=True, capture_output=True, text=True).stdout
    width, height = (float(side) for side in re.search(r"Page size: +([\d.]+) x ([\d.]+)", info).groups())
    return "portrait" if width < height else "landscape"


class ExampleHtmlAndCsv(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.path = pathlib.Path(cls.folder.name)
        cls.database = cls.path / "demo.sqlite"
        subprocess.run([ZRW, "demo-db", "provisao-ferias", "-o", str(cls.database)], check=True,
                       capture_output=True)
        for output in ("report.csv", "report.html", "report.pdf"):
            subprocess.run([ZRW, "print", REPORT, "--db", str(cls.database), "--quiet", "-o", str(cls.path / output)],
                           check=True, capture_output=True)
        cls.sql = sqlite3.connect(cls.database)

    @classmethod
    def tearDownClass(cls):
        cls.sql.close()
        cls.folder.cleanup()

    def csv_rows(self):
        with open(self.path / "report.csv", newline="", encoding="utf-8") as file:
            return list(csv.DictReader(file, strict=True))

    def test_the_csv_has_a_row_per_detail_line_and_its_sums_are_the_databases(self):
        rows = self.csv_rows()
        (count,) = self.sql.execute(EXAMPLE["lines"], (COMPETENCE,)).fetchone()
        self.assertEqual(len(rows), count)
        for heading, expression in EXAMPLE["summed"].items():
            printed = sum(decimal.Decimal(row[heading]) for row in rows)
            database = sum(decimal.Decimal(str(value)).quantize(CENT, decimal.ROUND_HALF_UP) for (value,) in
                           self.sql.execute(f"select {expression} from ProvisaoFerias where Compet = ?", (COMPETENCE,)))
            self.assertEqual(printed, database, heading)

    def test_the_csv_dates_are_iso_and_its_lines_end_in_crlf(self):
        data = (self.path / "report.csv").read_bytes()
        self.assertEqual(data.count(b"\r\n"), data.count(b"\n"))
        for row in self.csv_rows():
            self.assertRegex(row[EXAMPLE["date"]], r"^\d{4}-\d{2}-\d{2}$")

    @unittest.skipIf(ARGUMENTS.soffice is None, "LibreOffice is not installed")
    def test_libreoffice_imports_the_numbers_as_numbers(self):
        column, total = EXAMPLE["number"]
        with tempfile.TemporaryDirectory() as folder:
            profile = pathlib.Path(folder) / "profile"
            subprocess.run([ARGUMENTS.soffice, f"-env:UserInstallation=file://{profile}", "--headless",
                            "--infilter=CSV:44,34,76,1", "--convert-to", "xlsx", "--outdir", folder,
                            str(self.path / "report.csv")], check=True, capture_output=True, timeout=120)
            sheet = openpyxl.load_workbook(pathlib.Path(folder) / "report.xlsx").worksheets[0]
            header, *rows = list(sheet.iter_rows(values_only=True))
            numbers = [row[header.index(column)] for row in rows]
            self.assertTrue(all(isinstance(number, (int, float)) for number in numbers))
            (expected,) = self.sql.execute(total, (COMPETENCE,)).fetchone()
            self.assertAlmostEqual(sum(numbers), expected, delta=0.005)

    @unittest.skipIf(ARGUMENTS.chromium is None, "Chromium is not installed")
    def test_chromium_prints_the_html_as_the_pdfs_pages(self):
        printed = self.path / "chromium.pdf"
        subprocess.run([ARGUMENTS.chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-pdf-header-footer",
                        f"--user-data-dir={self.path / 'chromium-profile'}", f"--print-to-pdf={printed}",
                        (self.path / "report.html").as_uri()], check=True, capture_output=True, timeout=120)
        self.assertEqual(pdf_pages(printed), pdf_pages(self.path / "report.pdf"))
        self.assertEqual(standing(printed), standing(self.path / "report.pdf"))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
