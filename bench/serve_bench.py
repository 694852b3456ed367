"""zrw serve's figures beside zrw print's, on the vacation report's demo database: a run's time (the
server writes the PDF, the workbook and the page files in one run; zrw print writes one output a run),
the time to serve pages of the done run, what 50 clients polling the progress cost a run, and the
server's peak memory for 8 runs at once beside 8 zrw print peaks.

    bench/serve                  (ROWS=1000000, SMALL=100000; BUILD_DIR=build-release)
"""

import http.client
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import threading
import time
import urllib.parse

zrw, examples, work = sys.argv[1], sys.argv[2], sys.argv[3]
rows = int(os.environ.get("ROWS", "1000000"))
small = int(os.environ.get("SMALL", "100000"))


def folder_with(rows_count):
    folder = os.path.join(work, f"serve-{rows_count}")
    report = os.path.join(folder, "provisao-ferias")
    if not os.path.exists(os.path.join(report, "demo.sqlite")):
        os.makedirs(report, exist_ok=True)
        shutil.copy(os.path.join(examples, "provisao-ferias", "report.toml"), report)
        subprocess.run([zrw, "demo-db", "provisao-ferias", "-q", "--rows", str(rows_count), "-o",
                        os.path.join(report, "demo.sqlite")], check=True)
    return folder


def timed_print(folder, output_format):
    """Seconds and peak kilobytes of one zrw print."""
    output = os.path.join(work, f"print.{output_format}")
    start = time.monotonic()
    done = subprocess.run(["/usr/bin/time", "-f", "%M", zrw, "print", os.path.join(folder, "provisao-ferias", "report.toml"),
                           "-q", "--format", output_format, "-o", output], check=True, capture_output=True, text=True)
    return time.monotonic() - start, int(done.stderr.strip().splitlines()[-1])


class Server:
    def __init__(self, folder, jobs):
        self.process = subprocess.Popen([zrw, "serve", folder, "--listen", "127.0.0.1:0", "--jobs", str(jobs)],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        address = urllib.parse.urlsplit(self.process.stdout.readline().strip())
        self.port = address.port
        self.headers = {"Host": f"127.0.0.1:{self.port}",
                        "Authorization": "Bearer " + urllib.parse.parse_qs(address.query)["token"][0]}

    def request(self, method, path, body=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=600)
        connection.request(method, path, body=json.dumps(body) if body else None, headers=self.headers)
        response = connection.getresponse()
        data = response.read()
        connection.close()
        return response.status, data

    def run(self):
        """Wall seconds of one run from its POST to its done state."""
        start = time.monotonic()
        status, data = self.request("POST", "/api/runs", {"report": "provisao-ferias", "parameters": {}})
        run = json.loads(data)
        while run["state"] in ("queued", "running"):
            time.sleep(0.05)
            run = json.loads(self.request("GET", "/api/runs/" + run["id"])[1])
        assert run["state"] == "done", run
        return time.monotonic() - start, run

    def peak_kilobytes(self):
        with open(f"/proc/{self.process.pid}/status") as status:
            return int(next(line for line in status if line.startswith("VmHWM")).split()[1])

    def stop(self):
        self.process.terminate()
        self.process.wait()


def main():
    os.makedirs(work, exist_ok=True)
    large = folder_with(rows)
    pdf_seconds, _ = timed_print(large, "pdf")
    xlsx_seconds, _ = timed_print(large, "xlsx")
    server = Server(large, 1)
    serve_seconds, run = server.run()
    print(f"{rows:,} rows: zrw print --format pdf {pdf_seconds:.2f} s, --format xlsx {xlsx_seconds:.2f} s "
          f"(together {pdf_seconds + xlsx_seconds:.2f} s); zrw serve's run (PDF, XLSX and page files) "
          f"{serve_seconds:.2f} s = {serve_seconds / (pdf_seconds + xlsx_seconds):.2f} x the two prints")
    latencies = []
    for page in [1, run["pages"]] + [random.randint(1, run["pages"]) for _ in range(198)]:
        start = time.monotonic()
        status, _ = server.request("GET", f"/api/runs/{run['id']}/pages/{page}")
        latencies.append(time.monotonic() - start)
        assert status == 200
    print(f"{run['pages']:,} pages: 200 pages served in median {statistics.median(latencies) * 1000:.1f} ms, "
          f"at most {max(latencies) * 1000:.1f} ms")
    polling = threading.Event()
    ids = []

    def poll():
        while not polling.is_set():
            if ids:
                server.request("GET", "/api/runs/" + ids[-1])
            time.sleep(0.1)

    pollers = [threading.Thread(target=poll) for _ in range(50)]
    for poller in pollers:
        poller.start()
    start = time.monotonic()
    status, data = server.request("POST", "/api/runs", {"report": "provisao-ferias", "parameters": {}})
    ids.append(json.loads(data)["id"])
    while json.loads(server.request("GET", "/api/runs/" + ids[-1])[1])["state"] == "running":
        time.sleep(0.05)
    polled_seconds = time.monotonic() - start
    polling.set()
    for poller in pollers:
        poller.join()
    server.stop()
    print(f"50 clients polling every 100 ms: the run {polled_seconds:.2f} s = {polled_seconds / serve_seconds:.2f} x "
          "the run alone")

    eight = folder_with(small)
    _, print_peak = timed_print(eight, "pdf")
    server = Server(eight, 8)
    threads = [threading.Thread(target=server.run) for _ in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    peak = server.peak_kilobytes()
    server.stop()
    print(f"8 runs of {small:,} rows at once: the server's peak {peak / 1024:.0f} MiB; 8 zrw print --format pdf "
          f"peaks {8 * print_peak / 1024:.0f} MiB ({print_peak / 1024:.0f} MiB each)")


main()
