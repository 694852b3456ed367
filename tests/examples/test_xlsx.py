"""An example's XLSX on the demo database, as a spreadsheet reader and LibreOffice see it.

usage: test_xlsx.py ZRW REPORT_TOML [SOFFICE]

The companies' sheet's figures must equal what SQLite gives per company for the same columns, to the
cent; every detail line is a row naming its company and groups; cells are typed; runs at the same
SOURCE_DATE_EPOCH write the same file; LibreOffice converts the workbook without complaint. EXAMPLES
holds what differs between the examples, by the name of the report's folder; the vacation provision's
transfers and sheets of its own are checked on it alone.
"""

import datetime
import os
import pathlib
import sqlite3
import subprocess
import sys
import tempfile
import tomllib
import unittest

import openpyxl

ZRW, REPORT = sys.argv[1], sys.argv[2]
SOFFICE = sys.argv[3] if len(sys.argv) > 3 else None
NAME = pathlib.Path(REPORT).parent.name
COMPETENCE = "2026-11-01"

# The vacation provision's company sheet: its headings and the query's columns they add up.
PROVISION_SUMMED = {
    "Ajustes Remuneração": "AJUSTEREMUNERACAO",
    "Ajustes 1/3 Férias": "AJUSTETERCOFERIAS",
    "Ajustes INSS": "AJUSTEINSS",
    "Ajustes FGTS": "AJUSTEFGTS",
    "Ajustes PIS": "AJUSTEPIS",
    "Provisão Remuneração": "PROVISAOMESREMUNERACAO",
    "Provisão 1/3 Férias": "PROVISAOMESTERCOFERIAS",
    "Provisão INSS": "PROVISAOMESINSS",
    "Provisão FGTS": "PROVISAOMESFGTS",
    "Provisão PIS": "PROVISAOMESPIS",
    "Dif. Pagamento Remuneração": "DIFERENCAPAGAMENTOREMUNERACAO",
    "Dif. Pagamento 1/3 Férias": "DIFERENCAPAGAMENTOTERCOFERIAS",
    "Dif. Pagamento INSS": "DIFERENCAPAGAMENTOINSS",
    "Dif. Pagamento FGTS": "DIFERENCAPAGAMENTOFGTS",
    "Dif. Pagamento PIS": "DIFERENCAPAGAMENTOPIS",
    "Soma dos Salários das Linhas": "VALORSAL",
}

# Per example: the companies' sheet with each heading's aggregate over the month's rows of a company;
# the detail lines' sheet, the SQL counting them, the type of some of their columns and the amount
# column shown as an amount (or None); the headings naming a line's groups with the SQL counting the
# lines of each group; the parameters the first sheet shows; LibreOffice's CSV of the companies' sheet.
EXAMPLES = {
    "provisao-ferias": {
        "companies": ("Empresa", {heading: f"round(sum({column}), 2)" for heading, column in PROVISION_SUMMED.items()}),
        "lines": ("Funcionários", "select count(*) from ProvisaoFerias where Compet = ?",
                  {"Código": int, "Funcionário": str, "Início Aquisitivo": datetime.datetime, "Salário": (int, float)},
                  "Salário"),
        "groups": (("Empresa", "Código Filial", "Código Organograma", "Código Centro de Custo"),
                   "select e.NomeEmpresa, p.CodigoEstab, p.ClassifOrgan, p.CodigoCentroCusto, count(*)"
                   " from ProvisaoFerias p join Empresa e on e.CodigoEmpresa = p.CodigoEmpresa"
                   " where p.Compet = ? group by 1, 2, 3, 4"),
        "parameters": {"Competência": "11/2026", "Tipo do relatório": "1"},
        "libreoffice": "report-Empresa.csv",
    },
    "lista-funcionarios": {
        "companies": ("Empresas", {"Funcionários": "count(distinct CodigoFuncContr)"}),
        # An employee once per establishment, whatever the acquisition periods.
        "lines": ("Funcionários",
                  "select count(*) from (select distinct CodigoEmpresa, CodigoEstab, CodigoFuncContr"
                  " from ProvisaoFerias where Compet = ?)",
                  {"Código": int, "Funcionário": str, "Admissão": datetime.datetime}, None),
        "groups": (("Empresa", "Código Estabelecimento", "Estabelecimento"),
                   "select e.NomeEmpresa, p.CodigoEstab, p.NOMEESTAB, count(distinct p.CodigoFuncContr)"
                   " from ProvisaoFerias p join Empresa e on e.CodigoEmpresa = p.CodigoEmpresa"
                   " where p.Compet = ? group by 1, 2, 3"),
        "parameters": {"Competência": "11/2026"},
        "libreoffice": "report-Empresas.csv",
    },
}
EXAMPLE = EXAMPLES[NAME]


def rows_of(sheet):
    header, *rows = list(sheet.iter_rows(values_only=True))
    return [dict(zip(header, row)) for row in rows]


class PrintedWorkbook(unittest.TestCase):
    """The example's workbook printed on a demo database, with the database beside it."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        folder = pathlib.Path(cls.folder.name)
        cls.database = folder / "demo.sqlite"
        cls.workbook_file = folder / "report.xlsx"
        subprocess.run([ZRW, "demo-db", "provisao-ferias", "-o", str(cls.database)], check=True,
                       capture_output=True)
        subprocess.run([ZRW, "print", REPORT, "--db", str(cls.database), "--quiet", "--format", "xlsx", "-o",
                        str(cls.workbook_file)], check=True, capture_output=True)
        cls.workbook = openpyxl.load_workbook(cls.workbook_file)
        cls.sql = sqlite3.connect(cls.database)

    @classmethod
    def tearDownClass(cls):
        cls.sql.close()
        cls.folder.cleanup()


class ExampleWorkbook(PrintedWorkbook):
    def test_the_companies_sheet_equals_the_databases_figures_per_company(self):
        sheet, aggregates = EXAMPLE["companies"]
        expected = {
            name: dict(zip(aggregates, figures))
            for name, *figures in self.sql.execute(
                f"select NOMEEMPRESA, {', '.join(aggregates.values())} from ProvisaoFerias where Compet = ?"
                " group by CodigoEmpresa", (COMPETENCE,))
        }
        companies = rows_of(self.workbook[sheet])
        self.assertEqual([row["Empresa"] for row in companies], list(expected))
        for row in companies:
            for heading, figure in expected[row["Empresa"]].items():
                self.assertIsInstance(row[heading], (int, float), heading)
                self.assertAlmostEqual(row[heading], figure, delta=0.001, msg=f"{row['Empresa']}: {heading}")

    def test_every_detail_line_is_a_typed_row(self):
        name, count_sql, types, amount = EXAMPLE["lines"]
        sheet = self.workbook[name]
        self.assertEqual(sheet.freeze_panes, "A2")
        self.assertTrue(sheet.auto_filter.ref.startswith("A1:"))
        lines = rows_of(sheet)
        (count,) = self.sql.execute(count_sql, (COMPETENCE,)).fetchone()
        self.assertEqual(len(lines), count)
        for heading, kind in types.items():
            self.assertIsInstance(lines[0][heading], kind, heading)
        if amount:
            headings = [cell.value for cell in sheet[1]]
            self.assertEqual(sheet.cell(row=2, column=headings.index(amount) + 1).number_format, "#,##0.00")

    def test_every_detail_line_names_its_company_and_groups(self):
        headings, count_sql = EXAMPLE["groups"]
        counted = {}
        for line in rows_of(self.workbook[EXAMPLE["lines"][0]]):
            key = tuple(line[heading] for heading in headings)
            counted[key] = counted.get(key, 0) + 1
        expected = {tuple(group): count for *group, count in self.sql.execute(count_sql, (COMPETENCE,))}
        self.assertEqual(counted, expected)

    def test_the_first_sheet_gives_the_title_and_the_parameters(self):
        sheet = self.workbook.worksheets[0]
        self.assertEqual(sheet["A1"].value, tomllib.loads(pathlib.Path(REPORT).read_text(encoding="utf-8"))["title"])
        values = {row[0]: row[1] for row in sheet.iter_rows(min_row=4, values_only=True) if row[0]}
        for label, value in EXAMPLE["parameters"].items():
            self.assertEqual(values.get(label), value, label)

    def test_runs_at_the_same_source_date_epoch_write_the_same_workbook(self):
        environment = {**os.environ, "SOURCE_DATE_EPOCH": "1700000000", "TZ": "UTC", "LANG": "C", "LC_ALL": "",
                       "LANGUAGE": ""}
        folder = pathlib.Path(self.folder.name)
        files = [folder / f"repeated-{run}.xlsx" for run in (1, 2)]
        for file in files:
            subprocess.run([ZRW, "print", REPORT, "--db", str(self.database), "--quiet", "--format", "xlsx", "-o",
                            str(file)], check=True, capture_output=True, env=environment)
        summary = openpyxl.load_workbook(files[0]).worksheets[0]
        ran = {row[0]: row[1] for row in summary.iter_rows(min_row=4, values_only=True) if row[0]}
        self.assertEqual(ran.get("Emitido em"), datetime.datetime(2023, 11, 14, 22, 13))
        self.assertEqual(files[0].read_bytes(), files[1].read_bytes())

    @unittest.skipIf(SOFFICE is None, "LibreOffice is not installed")
    def test_libreoffice_reads_it(self):
        with tempfile.TemporaryDirectory() as folder:
            profile = pathlib.Path(folder) / "profile"
            subprocess.run([SOFFICE, f"-env:UserInstallation=file://{profile}", "--headless", "--convert-to",
                            "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                            "--outdir", folder, str(self.workbook_file)], check=True, capture_output=True,
                           timeout=120)
            company = pathlib.Path(folder) / EXAMPLE["libreoffice"]
            self.assertTrue(company.exists(), sorted(p.name for p in pathlib.Path(folder).iterdir()))
            self.assertIn("Companhia Paulista de Alimentos S.A.", company.read_text(encoding="utf-8"))



@unittest.skipUnless(NAME == "provisao-ferias", "the vacation provision's own sheets")
class VacationProvisionWorkbook(PrintedWorkbook):
    def test_every_transfer_is_a_row_of_company_code_name_and_month(self):
        rows = rows_of(self.workbook["Transferidos"])
        self.assertEqual(list(rows[0]), ["Empresa", "Competência", "Código", "Funcionário"])
        transfers = [(row["Empresa"], row["Competência"], row["Código"], row["Funcionário"]) for row in rows]
        expected = [
            (company, "11/2026", code, name)
            for company, code, name in self.sql.execute(
                "select e.NomeEmpresa, t.CodigoFuncContr, f.NomeFunc from TransfFuncSaida t"
                " join Funcionario f on f.CodigoEmpresa = t.CodigoEmpresa and f.CodigoFuncContr = t.CodigoFuncContr"
                " join Empresa e on e.CodigoEmpresa = t.CodigoEmpresa"
                " where t.DataTransf >= ? and t.DataTransf < date(?, '+1 month')"
                " order by t.CodigoEmpresa, f.NomeFunc", (COMPETENCE, COMPETENCE))
        ]
        self.assertTrue(expected)
        self.assertEqual(transfers, expected)

    def test_a_definition_that_names_no_sheet_shows_every_section(self):
        folder = pathlib.Path(self.folder.name)
        definition = folder / "no-sheets.toml"
        definition.write_text(
            'module = "velmaro"\n'
            'query = "select * from ProvisaoFerias where Compet = \'2026-11-01\'"\n'
            '[parameters]\npCompet = "11/2026"\npTipo = "1"\n'
            '[sections]\n8 = "{row.CodigoFuncContr} {row.NomeFunc}"\n15 = "{pTransfFunc}"\n', encoding="utf-8")
        workbook_file = folder / "no-sheets.xlsx"
        subprocess.run([ZRW, "print", str(definition), "--db", str(self.database), "--quiet", "--format", "xlsx",
                        "-o", str(workbook_file)], check=True, capture_output=True,
                       env={**os.environ, "LANG": "C", "LC_ALL": "", "LANGUAGE": ""})
        workbook = openpyxl.load_workbook(workbook_file)
        self.assertEqual(workbook.sheetnames, ["Report", "Section 8", "Section 15"])
        (count,) = self.sql.execute("select count(*) from ProvisaoFerias where Compet = ?", (COMPETENCE,)).fetchone()
        self.assertEqual(len(rows_of(workbook["Section 8"])), count)

    def test_a_sheet_named_as_the_summary_keeps_its_name(self):
        folder = pathlib.Path(self.folder.name)
        definition = folder / "report-sheet.toml"
        definition.write_text(pathlib.Path(REPORT).read_text(encoding="utf-8").replace('13 = "Empresa"', '13 = "relatório"'),
                              encoding="utf-8")
        workbook_file = folder / "report-sheet.xlsx"
        subprocess.run([ZRW, "print", str(definition), "--db", str(self.database), "--quiet", "--format", "xlsx",
                        "-o", str(workbook_file)], check=True, capture_output=True,
                       env={**os.environ, "LANG": "C", "LC_ALL": "", "LANGUAGE": ""})
        workbook = openpyxl.load_workbook(workbook_file)
        self.assertEqual(workbook.sheetnames[0], "Relatório (zrw)")
        self.assertEqual(len(rows_of(workbook["relatório"])), 2)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
