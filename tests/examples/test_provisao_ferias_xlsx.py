"""The example's XLSX on the demo database, as a spreadsheet reader and LibreOffice see it.

usage: test_provisao_ferias_xlsx.py ZRW REPORT_TOML [SOFFICE]

The company sheet's figures must equal what SQLite sums per company for the same columns, to the cent;
every detail line is a row; every transfer a row of its company, code and name; cells are typed; runs at the same SOURCE_DATE_EPOCH write the same file;
LibreOffice converts the workbook without complaint.
"""

import datetime
import os
import pathlib
import sqlite3
import subprocess
import sys
import tempfile
import unittest

import openpyxl

ZRW, REPORT = sys.argv[1], sys.argv[2]
SOFFICE = sys.argv[3] if len(sys.argv) > 3 else None

# The company sheet's headings and the query's columns they add up.
SUMMED = {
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
COMPETENCE = "2026-11-01"


def rows_of(sheet):
    header, *rows = list(sheet.iter_rows(values_only=True))
    return [dict(zip(header, row)) for row in rows]


class ExampleWorkbook(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        folder = pathlib.Path(cls.folder.name)
        cls.database = folder / "demo.sqlite"
        cls.workbook_file = folder / "provisao.xlsx"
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

    def test_the_company_sheet_equals_the_databases_sums_per_company(self):
        sums = ", ".join(f"round(sum({column}), 2)" for column in SUMMED.values())
        expected = {
            name: dict(zip(SUMMED, figures))
            for name, *figures in self.sql.execute(
                f"select NOMEEMPRESA, {sums} from ProvisaoFerias where Compet = ? group by CodigoEmpresa",
                (COMPETENCE,))
        }
        companies = rows_of(self.workbook["Empresa"])
        self.assertEqual([row["Empresa"] for row in companies], list(expected))
        for row in companies:
            for heading, figure in expected[row["Empresa"]].items():
                self.assertIsInstance(row[heading], (int, float), heading)
                self.assertAlmostEqual(row[heading], figure, delta=0.001, msg=f"{row['Empresa']}: {heading}")

    def test_every_detail_line_is_a_typed_row(self):
        sheet = self.workbook["Funcionários"]
        self.assertEqual(sheet.freeze_panes, "A2")
        self.assertTrue(sheet.auto_filter.ref.startswith("A1:"))
        lines = rows_of(sheet)
        (count,) = self.sql.execute("select count(*) from ProvisaoFerias where Compet = ?", (COMPETENCE,)).fetchone()
        self.assertEqual(len(lines), count)
        first = lines[0]
        self.assertIsInstance(first["Código"], int)
        self.assertIsInstance(first["Funcionário"], str)
        self.assertIsInstance(first["Início Aquisitivo"], datetime.datetime)
        self.assertIsInstance(first["Salário"], (int, float))
        headings = [cell.value for cell in sheet[1]]
        salary_cell = sheet.cell(row=2, column=headings.index("Salário") + 1)
        self.assertEqual(salary_cell.number_format, "#,##0.00")

    def test_every_detail_line_names_its_company_and_groups(self):
        lines = rows_of(self.workbook["Funcionários"])
        counted = {}
        for line in lines:
            key = (line["Empresa"], line["Código Filial"], line["Código Organograma"], line["Código Centro de Custo"])
            counted[key] = counted.get(key, 0) + 1
        expected = {
            (company, estab, organ, centre): count
            for company, estab, organ, centre, count in self.sql.execute(
                "select e.NomeEmpresa, p.CodigoEstab, p.ClassifOrgan, p.CodigoCentroCusto, count(*)"
                " from ProvisaoFerias p join Empresa e on e.CodigoEmpresa = p.CodigoEmpresa"
                " where p.Compet = ? group by 1, 2, 3, 4", (COMPETENCE,))
        }
        self.assertEqual(counted, expected)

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

    def test_the_first_sheet_gives_the_title_and_the_parameters(self):
        sheet = self.workbook.worksheets[0]
        self.assertEqual(sheet["A1"].value, "Provisão de Férias em Dias com Rateio")
        values = {row[0]: row[1] for row in sheet.iter_rows(min_row=4, values_only=True) if row[0]}
        self.assertEqual(values.get("Competência"), "11/2026")
        self.assertIn("Tipo do relatório", values)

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
            company = pathlib.Path(folder) / "provisao-Empresa.csv"
            self.assertTrue(company.exists(), sorted(p.name for p in pathlib.Path(folder).iterdir()))
            self.assertIn("Companhia Paulista de Alimentos S.A.", company.read_text(encoding="utf-8"))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
