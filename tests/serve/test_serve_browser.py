"""`zrw serve` as the payroll department uses it: headless Chromium driven through WebDriver opens the
printed address, runs the vacation report from its form, reads it, searches it, downloads it and stops a
run. A screenshot of every step is kept in $ZRW_SCREENSHOTS."""

import datetime
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

import openpyxl
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions as shown
from selenium.webdriver.support.ui import Select, WebDriverWait

from serve_fixture import ZRW, Served

ISSUED = re.compile(r"Emitido em .*")
# The page footer's date and time, which differ when the two runs straddle a minute.
FOOTER_MOMENT = re.compile(r"\d\d/\d\d/\d{4} \d\d:\d\d")
SCREENSHOTS = os.environ.get("ZRW_SCREENSHOTS", os.path.join(tempfile.gettempdir(), "zrw-serve-screenshots"))


def chromium():
    """Chromium from the setting ZRW_CHROMIUM, else from PATH."""
    found = os.environ.get("ZRW_CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")
    if not found:
        raise RuntimeError("Chromium is not installed: scripts/setup installs it (Debian's chromium).")
    return found


def browser(profile, downloads):
    options = webdriver.ChromeOptions()
    options.binary_location = chromium()
    for argument in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--window-size=1440,1000", "--lang=pt-BR", f"--user-data-dir={profile}"):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.add_experimental_option("prefs", {"intl.accept_languages": "pt-BR,pt",
                                              "download.default_directory": downloads,
                                              "download.prompt_for_download": False})
    driver_path = os.environ.get("ZRW_CHROMEDRIVER") or shutil.which("chromedriver")
    driver = webdriver.Chrome(service=Service(driver_path), options=options)
    driver.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    return driver


def pdf_text(path):
    text = subprocess.run(["pdftotext", "-layout", path, "-"], check=True, capture_output=True, text=True).stdout
    return FOOTER_MOMENT.sub("dd/mm/aaaa hh:mm", ISSUED.sub("Emitido em", text))


def without_moment(value):
    """A cell with the moment of the run blanked: the page footer's text and the summary's date and time."""
    if isinstance(value, str):
        return ISSUED.sub("Emitido em", value)
    recent = isinstance(value, datetime.datetime) and abs(datetime.datetime.now() - value) < datetime.timedelta(days=1)
    return "moment of the run" if recent else value


def workbook_values(path):
    """Every sheet's cells, the moment of the run blanked."""
    book = openpyxl.load_workbook(path, read_only=True)
    return {sheet.title: [[without_moment(value) for value in row] for row in sheet.iter_rows(values_only=True)]
            for sheet in book.worksheets}


class BrowserSuite(unittest.TestCase):
    """A server of `rows` rows and a browser on it, for the tests of a subclass."""

    rows = 300
    step = 0

    @classmethod
    def setUpClass(cls):
        os.makedirs(SCREENSHOTS, exist_ok=True)
        cls.served = Served(rows=cls.rows)
        cls.downloads = os.path.join(cls.served.scratch, "downloads")
        os.makedirs(cls.downloads)
        cls.driver = browser(os.path.join(cls.served.scratch, "profile"), cls.downloads)
        cls.wait = WebDriverWait(cls.driver, 60)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.served.__exit__(None)

    def snap(self, name):
        BrowserSuite.step += 1
        self.driver.save_screenshot(os.path.join(SCREENSHOTS, f"{type(self).__name__}-{BrowserSuite.step:02d}-{name}.png"))

    def find(self, selector):
        return self.wait.until(shown.visibility_of_element_located((By.CSS_SELECTOR, selector)))

    def text_of(self, selector, text):
        self.wait.until(shown.text_to_be_present_in_element((By.CSS_SELECTOR, selector), text))
        return self.driver.find_element(By.CSS_SELECTOR, selector).text

    def open_form(self):
        self.driver.get(self.served.address)
        self.find('[data-report="provisao-ferias"] a').click()
        self.find("#field-pCompet")

    def fill(self, month, breaks):
        month_field = self.driver.find_element(By.ID, "field-pCompet")
        month_field.clear()
        month_field.send_keys(month)
        Select(self.driver.find_element(By.ID, "field-pQuebra")).select_by_value(breaks)

    def run_to_viewer(self, month, breaks):
        self.open_form()
        self.fill(month, breaks)
        self.driver.find_element(By.ID, "run").click()
        self.find("#sheet pre.page")
        return re.search(r"#/runs/([0-9a-f]{32})", self.driver.current_url).group(1)

    def page_shown(self):
        return int(self.driver.find_element(By.ID, "page-number").get_attribute("value"))

    def wait_for_page(self, number):
        self.wait.until(lambda driver: self.page_shown() == number and
                        re.search(rf"Página\s+{number} de", driver.find_element(By.ID, "sheet").text))


class Department(BrowserSuite):
    def test_1_the_catalogue_and_a_wrong_month_refused_beside_its_field(self):
        self.driver.get(self.served.address)
        cards = self.find('[data-report="provisao-ferias"]')
        self.assertIn("Provisão de Férias em Dias com Rateio", cards.text)
        self.assertNotIn("token=", self.driver.current_url)
        self.assertIn("Funcionários da Competência", self.find('[data-report="lista-funcionarios"]').text)
        self.snap("catalogue")
        self.open_form()
        self.assertEqual(self.driver.find_element(By.ID, "field-pCompet").get_attribute("value"), "11/2026")
        self.snap("form")
        self.fill("13/2026", "1")
        self.driver.find_element(By.ID, "run").click()
        error = self.text_of("#error-pCompet", "13/2026")
        self.assertEqual(error, "'13/2026' não é um mês no formato mm/aaaa; digite, por exemplo, 11/2026.")
        self.assertEqual(self.driver.find_element(By.ID, "field-pCompet").get_attribute("aria-invalid"), "true")
        self.assertIn("#/reports/provisao-ferias", self.driver.current_url)
        self.snap("wrong-month-refused")

    def test_2_run_read_follow_the_outline_search_and_download(self):
        self.open_form()
        self.fill("11/2026", "1")
        self.driver.find_element(By.ID, "run").click()
        self.find("#sheet pre.page")
        run = re.search(r"#/runs/([0-9a-f]{32})", self.driver.current_url).group(1)
        self.wait_for_page(1)
        reconciliation = self.find("#reconciliation").text
        self.assertRegex(reconciliation, r"valores em [\d.]+ impressões conferidos: todos iguais")
        self.snap("page-1-and-reconciliation")

        self.driver.find_element(By.ID, "page-last").click()
        pages = int(re.search(r"\d+", self.driver.find_element(By.ID, "page-count").text).group())
        self.wait_for_page(pages)
        self.snap("last-page")
        self.driver.find_element(By.ID, "page-previous").click()
        self.wait_for_page(pages - 1)
        number = self.driver.find_element(By.ID, "page-number")
        number.clear()
        number.send_keys("3")
        self.driver.find_element(By.ID, "page-go").click()
        self.wait_for_page(3)

        self.driver.find_element(By.ID, "tab-outline").click()
        entries = self.wait.until(lambda driver: driver.find_elements(By.CSS_SELECTOR, "#outline li li button"))
        entry = entries[-1]
        wanted = int(entry.find_element(By.CSS_SELECTOR, ".page-number").text)
        entry.click()
        self.wait_for_page(wanted)
        self.snap("outline-entry-followed")

        self.driver.find_element(By.ID, "tab-search").click()
        self.find("#search-text").send_keys("Ana Ferreira")
        self.driver.find_element(By.ID, "search-go").click()
        hit = self.wait.until(lambda driver: driver.find_elements(By.CSS_SELECTOR, "#hits button"))[0]
        hit_page = int(re.search(r"\d+", hit.find_element(By.XPATH, "preceding-sibling::h3[1]").text).group())
        hit.click()
        self.wait_for_page(hit_page)
        marks = self.driver.find_elements(By.CSS_SELECTOR, "#sheet mark")
        self.assertTrue(marks and all(mark.text.lower() == "ana ferreira" for mark in marks))
        Select(self.driver.find_element(By.ID, "zoom")).select_by_value("150")
        self.snap("search-hit-zoomed")

        self.assertTrue(self.driver.find_element(By.ID, "print").get_attribute("href").endswith(
            f"/api/runs/{run}/output.pdf?inline=1"))
        for extension in ("pdf", "xlsx"):
            self.driver.find_element(By.ID, f"download-{extension}").click()
        wanted_files = {"provisao-ferias.pdf", "provisao-ferias.xlsx"}
        self.wait.until(lambda driver: wanted_files <= set(os.listdir(self.downloads)))
        self.wait.until(lambda driver: not [name for name in os.listdir(self.downloads) if name.endswith(".crdownload")])

        definition = os.path.join(self.served.reports, "provisao-ferias", "report.toml")
        printed = os.path.join(self.served.scratch, "printed")
        # The browser asked in Portuguese, and the workbook's own words follow the language of the run.
        portuguese = {key: value for key, value in os.environ.items() if key != "LANGUAGE" and not key.startswith("LC_")}
        portuguese["LANG"] = "pt_BR.UTF-8"
        for extension in ("pdf", "xlsx"):
            subprocess.run([ZRW, "print", definition, "-q", "--format", extension, "-o", f"{printed}.{extension}"],
                           check=True, env=portuguese)
        self.assertEqual(pdf_text(os.path.join(self.downloads, "provisao-ferias.pdf")), pdf_text(printed + ".pdf"))
        self.assertEqual(workbook_values(os.path.join(self.downloads, "provisao-ferias.xlsx")),
                         workbook_values(printed + ".xlsx"))

    def test_3_the_other_hierarchy_and_the_recent_runs(self):
        self.run_to_viewer("11/2026", "2")
        self.wait_for_page(1)
        self.assertRegex(self.find("#reconciliation").text, r"todos iguais")
        self.driver.find_element(By.ID, "tab-outline").click()
        self.assertIn("Local Contábil", self.find("#outline").text)
        self.snap("second-hierarchy")
        self.driver.get(self.served.address.split("?")[0] + "#/runs")
        rows = self.wait.until(lambda driver: driver.find_elements(By.CSS_SELECTOR, "#runs tbody tr"))
        self.assertIn("Quebra dos totais: 2", rows[0].text)
        self.assertIn("Concluído", rows[0].text)
        self.snap("recent-runs")
        rows[0].find_element(By.LINK_TEXT, "Executar de novo").click()
        self.wait.until(lambda driver: driver.find_element(By.ID, "field-pCompet").get_attribute("value") == "11/2026")
        self.assertEqual(Select(self.driver.find_element(By.ID, "field-pQuebra")).first_selected_option
                         .get_attribute("value"), "2")

class LargeRun(BrowserSuite):
    rows = 100_000

    def test_its_progress_shown_and_the_run_stopped(self):
        self.open_form()
        self.fill("11/2026", "1")
        self.driver.find_element(By.ID, "run").click()
        self.wait.until(lambda driver: re.search(r"[\d.]+ de 100\.000 linhas",
                                                 driver.find_element(By.ID, "rows-done").text))
        self.snap("progress")
        self.find("#stop").click()
        self.text_of(".state", "Parada")
        self.assertIn("a pedido do usuário", self.find("#run-error").text)
        self.snap("run-stopped")
        run = re.search(r"#/runs/([0-9a-f]{32})", self.driver.current_url).group(1)
        self.assertEqual(self.served.json("GET", f"/api/runs/{run}")[1]["state"], "stopped")

if __name__ == "__main__":
    unittest.main()
