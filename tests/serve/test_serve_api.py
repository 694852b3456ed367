"""`zrw serve`'s JSON API and its safety rules, through HTTP as a script or a hostile page would use it."""

import os
import re
import signal
import subprocess
import tempfile
import time
import unittest

from serve_fixture import ZRW, Served

ISSUED = re.compile(r"Emitido em .*")
# The page footer's date and time, which differ when the two runs straddle a minute.
FOOTER_MOMENT = re.compile(r"\d\d/\d\d/\d{4} \d\d:\d\d")


def without_issue_time(text):
    """The text output with the moment of the run, which two runs never share, blanked."""
    return FOOTER_MOMENT.sub("dd/mm/aaaa hh:mm", ISSUED.sub("Emitido em", text))


class SmallReports(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.served = Served(rows=300)

    @classmethod
    def tearDownClass(cls):
        cls.served.__exit__(None)

    def test_the_catalogue_gives_both_reports_with_their_declared_parameters(self):
        status, reports = self.served.json("GET", "/api/reports")
        self.assertEqual(status, 200)
        self.assertEqual([report["id"] for report in reports], ["lista-funcionarios", "provisao-ferias"])
        vacation = reports[1]
        self.assertTrue(vacation["reconciles"])
        month = next(p for p in vacation["parameters"] if p["name"] == "pCompet")
        self.assertEqual((month["type"], month["label"], month["default"]), ("month", "Competência", "11/2026"))
        breaks = next(p for p in vacation["parameters"] if p["name"] == "pQuebra")
        self.assertEqual([choice["value"] for choice in breaks["choices"]], ["1", "2"])

    def test_refused_values_are_said_per_field_in_the_users_language(self):
        cases = [
            ("en-US,en;q=0.9", "'13/2026' is not a month as mm/yyyy; type, for example, 11/2026."),
            ("pt-BR,pt;q=0.9,en;q=0.8", "'13/2026' não é um mês no formato mm/aaaa; digite, por exemplo, 11/2026."),
        ]
        for language, message in cases:
            with self.subTest(language=language):
                status, answer = self.served.json(
                    "POST", "/api/runs",
                    {"report": "provisao-ferias", "parameters": {"pCompet": "13/2026", "pQuebra": "3", "pX": "1"}},
                    headers={"Accept-Language": language})
                self.assertEqual(status, 400)
                self.assertEqual(answer["errors"]["pCompet"], message)
                self.assertEqual(set(answer["errors"]), {"pCompet", "pQuebra", "pX"})
        status, runs = self.served.json("GET", "/api/runs")
        self.assertFalse([run for run in runs if run["parameters"].get("pCompet") == "13/2026"])

    def test_a_run_serves_the_pages_and_files_of_zrw_print(self):
        for breaks in ("1", "2"):
            with self.subTest(pQuebra=breaks):
                run = self.served.run_to_end("provisao-ferias", {"pCompet": "11/2026", "pQuebra": breaks})
                self.assertEqual(run["state"], "done", run)
                self.assertTrue(run["check"]["allEqual"])
                self.assertIn("checked: all equal", run["check"]["text"])
                definition = os.path.join(self.served.reports, "provisao-ferias", "report.toml")
                printed = subprocess.run([ZRW, "print", definition, "--param", "pQuebra=" + breaks, "-q"],
                                         check=True, capture_output=True, text=True).stdout
                status, headers, text = self.served.request("GET", f"/api/runs/{run['id']}/output.txt")
                self.assertEqual(status, 200)
                self.assertEqual(without_issue_time(text.decode()), without_issue_time(printed))
                self.assertEqual(run["pages"], printed.count("\f") + 1)
                status, headers, pdf = self.served.request("GET", f"/api/runs/{run['id']}/output.pdf")
                self.assertEqual((status, headers["content-type"]), (200, "application/pdf"))
                self.assertIn('attachment; filename="provisao-ferias.pdf"', headers["content-disposition"])
                self.assertTrue(pdf.startswith(b"%PDF"))
                status, headers, xlsx = self.served.request("GET", f"/api/runs/{run['id']}/output.xlsx")
                self.assertEqual(status, 200)
                self.assertTrue(xlsx.startswith(b"PK"))
                status, _, last = self.served.request("GET", f"/api/runs/{run['id']}/pages/{run['pages']}")
                self.assertEqual(status, 200)
                self.assertIn(f"Página {run['pages']:>4} de {run['pages']:>4}", last.decode())

    def test_pages_outline_and_search_of_a_run(self):
        run = self.served.run_to_end("provisao-ferias", {})
        base = f"/api/runs/{run['id']}"
        status, _, first = self.served.request("GET", base + "/pages/1")
        self.assertEqual(status, 200)
        self.assertIn('<pre class="page">', first.decode())
        for missing in ("0", str(run["pages"] + 1), "99999999999"):
            with self.subTest(page=missing):
                self.assertEqual(self.served.request("GET", f"{base}/pages/{missing}")[0], 404)
        status, outline = self.served.json("GET", base + "/outline")
        self.assertEqual(status, 200)
        self.assertTrue(outline and all(entry["page"] >= 1 for entry in outline))
        status, found = self.served.json("GET", base + "/search?q=ana%20ferreira")
        self.assertEqual(status, 200)
        self.assertTrue(found["hits"])
        self.assertTrue(all("Ana Ferreira" in hit["line"] for hit in found["hits"]))
        status, found = self.served.json("GET", base + "/search?q=nobody-is-called-this")
        self.assertEqual(found["hits"], [])
        self.assertEqual(self.served.json("GET", base + "/check")[1]["allEqual"], True)

    def test_the_second_example_reconciles_and_offers_its_csv(self):
        run = self.served.run_to_end("lista-funcionarios", {})
        self.assertEqual(run["state"], "done", run)
        self.assertTrue(run["check"]["allEqual"])
        status, headers, table = self.served.request("GET", f"/api/runs/{run['id']}/output.csv")
        self.assertEqual(status, 200)
        self.assertTrue(headers["content-type"].startswith("text/csv"), headers)
        self.assertGreater(table.count(b"\r\n"), 1)
        self.assertEqual(self.served.request("GET", f"/api/runs/{run['id']}/output.ods")[0], 404)

    def test_no_token_no_session_or_a_wrong_one_is_401_everywhere(self):
        for path in ("/", "/app.js", "/api/reports", "/api/runs", "/api/runs/" + "0" * 32, "/nothing"):
            for headers in ({}, {"Authorization": "Bearer " + "0" * 32}, {"Cookie": "zrw_session=" + "0" * 32}):
                with self.subTest(path=path, headers=headers):
                    status, _, body = self.served.request("GET", path, headers=headers, token=False)
                    self.assertEqual(status, 401)
                    self.assertNotIn(self.served.token.encode(), body)
        self.assertEqual(self.served.request("GET", "/?token=" + "0" * 32, token=False)[0], 401)

    def test_a_foreign_host_is_refused(self):
        for host in ("evil.example:%d" % self.served.port, "127.0.0.1:1", "localhost", ""):
            with self.subTest(host=host):
                status, _, _ = self.served.request("GET", "/api/reports", headers={"Host": host})
                self.assertEqual(status, 403)
        opened = self.served.request("GET", "/?token=" + self.served.token, headers={"Host": "evil.example"},
                                     token=False)
        self.assertNotIn("set-cookie", opened[1])

    def test_the_printed_address_opens_a_strict_session_and_forged_changes_are_refused(self):
        status, headers, _ = self.served.request("GET", "/?token=" + self.served.token, token=False)
        self.assertEqual((status, headers["location"]), (303, "/"))
        cookie = headers["set-cookie"]
        self.assertIn("HttpOnly", cookie)
        self.assertIn("SameSite=Strict", cookie)
        session = {"Cookie": cookie.split(";")[0]}
        status, headers, page = self.served.request("GET", "/", headers=session, token=False)
        self.assertEqual(status, 200)
        self.assertIn("script-src 'self'", headers["content-security-policy"])
        self.assertNotIn("unsafe-inline", headers["content-security-policy"])
        self.assertEqual(headers["x-frame-options"], "DENY")
        self.assertNotRegex(page.decode(), r"<script>|<script [^>]*>[^<]")
        anti_forgery = re.search(r'name="zrw-anti-forgery" content="([0-9a-f]{32})"', page.decode()).group(1)
        body = {"report": "provisao-ferias", "parameters": {}}
        for headers in (session, {**session, "X-CSRF-Token": "0" * 32}):
            with self.subTest(headers=headers):
                self.assertEqual(self.served.request("POST", "/api/runs", body, headers, token=False)[0], 403)
                self.assertEqual(self.served.request("DELETE", "/api/runs/" + "0" * 32, None, headers,
                                                     token=False)[0], 403)
        status, _, _ = self.served.request("POST", "/api/runs", body, {**session, "X-CSRF-Token": anti_forgery},
                                           token=False)
        self.assertEqual(status, 201)

    def test_reports_and_runs_are_named_by_id_never_by_path(self):
        for path in ("/api/runs/../../../etc/passwd", "/..%2f..%2fetc/passwd", "/etc/passwd", "/api/runs/abc",
                     "/api/runs/" + "a" * 32, "/api/runs/" + "a" * 32 + "/output.pdf",
                     "/api/runs/" + "a" * 32 + "/pages/1", "/report.toml", "/provisao-ferias/demo.sqlite"):
            with self.subTest(path=path):
                status, _, body = self.served.request("GET", path)
                self.assertIn(status, (400, 404))
                self.assertNotIn(b"root:", body)
        for report in ("../provisao-ferias", "provisao-ferias/report.toml", "/etc/passwd", ""):
            with self.subTest(report=report):
                self.assertEqual(self.served.json("POST", "/api/runs", {"report": report})[0], 404)
        run = self.served.run_to_end("provisao-ferias", {})
        for output in ("output.toml", "output.sqlite", "output.", "output.json"):
            with self.subTest(output=output):
                self.assertEqual(self.served.request("GET", f"/api/runs/{run['id']}/{output}")[0], 404)

    def test_malformed_and_oversized_requests_are_refused(self):
        cases = [
            ("not json", 400), ('["provisao-ferias"]', 400), ('{"report": 1}', 400),
            ('{"report": "provisao-ferias", "parameters": []}', 400),
            ('{"report": "provisao-ferias", "parameters": {"pQuebra": 2}}', 400),
            ("x" * (65 * 1024), 413),
        ]
        for body, expected in cases:
            with self.subTest(body=body[:40]):
                status, _, _ = self.served.request("POST", "/api/runs", body, {"Content-Type": "application/json"})
                self.assertEqual(status, expected)
        status, _, _ = self.served.request("GET", "/api/reports", headers={"X-Long": "x" * 20000})
        self.assertGreaterEqual(status, 400)
        self.assertEqual(self.served.request("GET", "/api/reports")[0], 200)


class LargeRuns(unittest.TestCase):
    """Runs long enough to be stopped and to fill a queue of one."""

    def test_a_stopped_run_ends_stopped_and_keeps_nothing(self):
        with Served(rows=100_000) as served:
            status, run = served.json("POST", "/api/runs", {"report": "provisao-ferias", "parameters": {}})
            while run["state"] == "queued":
                run = served.json("GET", "/api/runs/" + run["id"])[1]
            status, stopping = served.json("DELETE", "/api/runs/" + run["id"])
            self.assertEqual(status, 202)
            while run["state"] == "running":
                time.sleep(0.05)
                run = served.json("GET", "/api/runs/" + run["id"])[1]
            self.assertEqual(run["state"], "stopped", run)
            self.assertIn("user's request", run["error"])
            self.assertEqual(served.request("GET", f"/api/runs/{run['id']}/output.pdf")[0], 409)
            self.assertEqual(served.json("DELETE", "/api/runs/" + run["id"])[0], 409)
            runs_folders = [name for name in os.listdir(served.scratch) if name.startswith("zrw-serve-")]
            self.assertEqual(len(runs_folders), 1)
            # Only the lock that tells a living server's folder from a killed one's.
            self.assertEqual(os.listdir(os.path.join(served.scratch, runs_folders[0])), [".lock"])

    def test_beyond_the_queue_a_run_is_503_and_sigterm_stops_the_rest_cleanly(self):
        with Served(rows=100_000, arguments=("--jobs", "1", "--queue", "1")) as served:
            body = {"report": "provisao-ferias", "parameters": {}}
            status, running = served.json("POST", "/api/runs", body)
            self.assertEqual(status, 201)
            while running["state"] == "queued":
                running = served.json("GET", "/api/runs/" + running["id"])[1]
            self.assertEqual(running["state"], "running")
            status, queued = served.json("POST", "/api/runs", body)
            self.assertEqual(status, 201)
            status, refused = served.json("POST", "/api/runs", body)
            self.assertEqual(status, 503, refused)
            self.assertEqual(served.json("DELETE", "/api/runs/" + queued["id"])[1]["state"], "stopped")
            self.assertEqual(served.stop(), 0)
            self.assertIn("zrw serve: stopped.", served.read_log())
            self.assertFalse([name for name in os.listdir(served.scratch) if name.startswith("zrw-serve-")])

    def test_after_a_kill_no_run_of_the_killed_server_is_served_and_its_files_go(self):
        temporary = tempfile.mkdtemp(prefix="zrw-serve-tmp-")
        runs_folders = lambda: sorted(name for name in os.listdir(temporary) if name.startswith("zrw-serve-"))
        with Served(rows=300, temporary=temporary) as living:
            with Served(rows=300, temporary=temporary) as served:
                run = served.run_to_end("provisao-ferias", {})
                served.process.kill()
                served.process.wait()
                self.assertEqual(len(runs_folders()), 2)
            with Served(rows=300, temporary=temporary) as again:
                for path in ("", "/output.pdf", "/pages/1"):
                    with self.subTest(path=path):
                        self.assertEqual(again.request("GET", f"/api/runs/{run['id']}{path}")[0], 404)
                # The killed server's folder is gone; the living one's stays.
                self.assertEqual(len(runs_folders()), 2)
                self.assertEqual(living.request("GET", "/api/reports")[0], 200)
        self.assertEqual(runs_folders(), [])
        os.rmdir(temporary)


class Keeping(unittest.TestCase):
    def test_the_oldest_ended_run_goes_beyond_the_runs_kept(self):
        with Served(rows=300, arguments=("--keep-runs", "1", "--jobs", "1")) as served:
            first = served.run_to_end("provisao-ferias", {})
            second = served.run_to_end("lista-funcionarios", {})
            # The run thread removes the oldest once it has marked the new one done.
            deadline = time.monotonic() + 30
            while len(served.json("GET", "/api/runs")[1]) > 1 and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertEqual(served.request("GET", "/api/runs/" + first["id"])[0], 404)
            self.assertEqual(served.request("GET", f"/api/runs/{second['id']}/pages/1")[0], 200)
            self.assertEqual([run["id"] for run in served.json("GET", "/api/runs")[1]], [second["id"]])

    def test_a_token_file_is_the_token_and_is_never_printed(self):
        folder = tempfile.mkdtemp()
        token_file = os.path.join(folder, "token")
        with open(token_file, "w") as out:
            out.write("a-token-of-the-department-0123456789\n")
        with Served(rows=300, arguments=("--token-file", token_file)) as served:
            self.assertNotIn("token", served.address)
            served.token = "a-token-of-the-department-0123456789"
            self.assertEqual(served.request("GET", "/api/reports")[0], 200)
            self.assertNotIn(served.token, served.read_log())


class Unreconciled(unittest.TestCase):
    def test_a_report_that_declares_no_reconciliation_runs_without_a_check(self):
        def add_plain_list(reports):
            os.makedirs(os.path.join(reports, "plain"))
            with open(os.path.join(reports, "plain", "report.toml"), "w", encoding="utf-8") as out:
                out.write('module = "listafunc"\ndatabase = "../provisao-ferias/demo.sqlite"\n'
                          'query = "select CodigoEmpresa, CodigoEstab, NOMEESTAB, CodigoFuncContr from ProvisaoFerias"\n'
                          '[sections]\n2 = "{row.CodigoFuncContr}"\n[page]\nleft_out = [1, 3, 4]\n')

        with Served(rows=300, prepare=add_plain_list) as served:
            run = served.run_to_end("plain", {})
            self.assertEqual(run["state"], "done", run)
            self.assertNotIn("check", run)
            self.assertEqual(served.request("GET", f"/api/runs/{run['id']}/check")[0], 404)


class Options(unittest.TestCase):
    def test_without_folders_the_configured_report_folders_and_the_examples_are_served(self):
        with Served(configured=True) as served:
            status, reports = served.json("GET", "/api/reports")
            self.assertEqual(status, 200)
            # The configured folder's first, then the examples beside zrw, whose names are taken.
            self.assertEqual([report["id"] for report in reports],
                             ["lista-funcionarios", "provisao-ferias", "lista-funcionarios-2", "provisao-ferias-2"])
            listed = subprocess.run([ZRW, "list", "--names"], capture_output=True, text=True, check=True,
                                    env={**os.environ, "XDG_CONFIG_HOME": os.path.join(served.scratch, "config")})
            self.assertEqual(listed.stdout.split(), [report["id"] for report in reports])

    def test_off_loopback_needs_a_token_file_and_bad_options_are_bad_usage(self):
        scratch = tempfile.mkdtemp()
        cases = [
            (["--listen", "192.0.2.1:8321"], "needs an access token of your own"),
            (["--listen", "0.0.0.0:8321"], "not every address"),
            (["--listen", "127.0.0.1"], "give ADDRESS:PORT"),
            (["--listen", "127.0.0.1:0", "--token-file", os.path.join(scratch, "none")], "cannot be read"),
            (["--listen", "127.0.0.1:0", "--jobs", "-1"], "--jobs and --queue"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                done = subprocess.run([ZRW, "serve", os.environ["ZRW_EXAMPLES"], *arguments], capture_output=True,
                                      text=True, timeout=30, env={**os.environ, "LANG": "C"})
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn(message, done.stderr)
                self.assertEqual(done.stdout, "")
        done = subprocess.run([ZRW, "serve", scratch, "--listen", "127.0.0.1:0"], capture_output=True, text=True,
                              timeout=30)
        self.assertEqual(done.returncode, 2)
        self.assertIn("found no report definition", done.stderr)

    def test_a_refused_address_is_named_where_it_was_given(self):
        configuration = os.path.join(tempfile.mkdtemp(), "zrw")
        os.makedirs(configuration)
        file = os.path.join(configuration, "zrw.toml")
        with open(file, "w") as written:
            written.write('[serve]\nlisten = "192.0.2.1:8321"\n')
        environment = {**os.environ, "LANG": "C", "XDG_CONFIG_HOME": os.path.dirname(configuration)}
        cases = [
            ([], file + ": serve.listen 192.0.2.1:8321: off this machine's loopback"),
            (["--listen", "192.0.2.2:8321"], "--listen 192.0.2.2:8321: off this machine's loopback"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                done = subprocess.run([ZRW, "serve", os.environ["ZRW_EXAMPLES"], *arguments], capture_output=True,
                                      text=True, timeout=30, env=environment)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn(message, done.stderr)


if __name__ == "__main__":
    unittest.main()
