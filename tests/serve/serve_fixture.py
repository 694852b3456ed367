"""A `zrw serve` of the tests' own: the two example reports copied into a scratch folder with a demo
database of the size a test asks for, the server started on a free loopback port, its printed address
read, and the server stopped by SIGTERM (which must end it cleanly) when the test is done."""

import http.client
import json
import os
import shutil
import signal
import subprocess
import tempfile
import urllib.parse

ZRW = os.environ["ZRW_BINARY"]
EXAMPLES = os.environ["ZRW_EXAMPLES"]


def make_reports(folder, rows=300):
    """The two examples' definitions under `folder`, on one demo database of `rows` rows."""
    for example in ("provisao-ferias", "lista-funcionarios"):
        os.makedirs(os.path.join(folder, example))
        shutil.copy(os.path.join(EXAMPLES, example, "report.toml"), os.path.join(folder, example))
    subprocess.run([ZRW, "demo-db", "provisao-ferias", "-q", "--rows", str(rows), "-o",
                    os.path.join(folder, "provisao-ferias", "demo.sqlite")], check=True)


class Served:
    """One server on its own reports; `with Served(...) as served:`."""

    def __init__(self, rows=300, arguments=(), temporary=None, prepare=None, configured=False):
        """`temporary`: the server's temporary folder, where it is not a fresh one of its own; `prepare`:
        called with the reports' folder before the server starts, to add or change a report;
        `configured`: the reports' folder and the address come from the user's configuration, not the
        command line."""
        self.scratch = tempfile.mkdtemp(prefix="zrw-serve-test-")
        self.reports = os.path.join(self.scratch, "reports")
        make_reports(self.reports, rows)
        if prepare:
            prepare(self.reports)
        environment = {key: value for key, value in os.environ.items()
                       if not key.startswith("LC_") and key not in ("LANG", "LANGUAGE")}
        environment["TMPDIR"] = temporary or self.scratch
        # The user's configuration is the test's own.
        environment["XDG_CONFIG_HOME"] = os.path.join(self.scratch, "config")
        os.makedirs(os.path.join(environment["XDG_CONFIG_HOME"], "zrw"))
        given = [self.reports, "--listen", "127.0.0.1:0"]
        if configured:
            with open(os.path.join(environment["XDG_CONFIG_HOME"], "zrw", "zrw.toml"), "w") as configuration:
                configuration.write(f'report_folders = ["{self.reports}"]\n[serve]\nlisten = "127.0.0.1:0"\n')
            given = []
        self.log_path = os.path.join(self.scratch, "serve.log")
        self.log = open(self.log_path, "w")
        self.process = subprocess.Popen([ZRW, "serve", *given, *arguments],
                                        stdout=subprocess.PIPE, stderr=self.log, text=True, env=environment)
        self.address = self.process.stdout.readline().strip()
        if not self.address:
            raise RuntimeError("zrw serve printed no address: " + self.read_log())
        parsed = urllib.parse.urlsplit(self.address)
        self.host, self.port = parsed.hostname, parsed.port
        self.token = urllib.parse.parse_qs(parsed.query).get("token", [""])[0]

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.stop()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def stop(self):
        """SIGTERM; the exit status, which a clean stop makes 0."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            self.process.wait(timeout=60)
        self.process.stdout.close()
        self.log.close()
        return self.process.returncode

    def read_log(self):
        if not self.log.closed:
            self.log.flush()
        with open(self.log_path) as log:
            return log.read()

    def request(self, method, path, body=None, headers=None, token=True):
        """(status, headers, body bytes) of one request, with the token unless told otherwise."""
        connection = http.client.HTTPConnection(self.host, self.port, timeout=60)
        sent = {"Host": f"{self.host}:{self.port}"}
        if token:
            sent["Authorization"] = "Bearer " + self.token
        if body is not None and not isinstance(body, (bytes, str)):
            body = json.dumps(body)
            sent["Content-Type"] = "application/json"
        sent.update(headers or {})
        connection.request(method, path, body=body, headers=sent)
        response = connection.getresponse()
        data = response.read()
        connection.close()
        return response.status, {key.lower(): value for key, value in response.getheaders()}, data

    def json(self, method, path, body=None, headers=None, token=True):
        status, _, data = self.request(method, path, body, headers, token)
        return status, json.loads(data) if data else None

    def run_to_end(self, report, parameters, timeout=60):
        """POSTs a run and polls it until it ends; its last view."""
        import time
        status, run = self.json("POST", "/api/runs", {"report": report, "parameters": parameters})
        assert status == 201, (status, run)
        deadline = time.monotonic() + timeout
        while run["state"] in ("queued", "running"):
            assert time.monotonic() < deadline, run
            time.sleep(0.05)
            status, run = self.json("GET", "/api/runs/" + run["id"])
        return run
