// Starting, running and stopping the server.
#include "app/serve/serve_command.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <charconv>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/i18n/messages.h"
#include "app/print/print_options.h"
#include "app/serve/access_guard.h"
#include "app/serve/api_routes.h"
#include "app/serve/http_guard.h"
#include "app/serve/random_token.h"
#include "app/serve/report_catalogue.h"
#include "app/serve/run_store.h"
#include "app/serve/runs_folder.h"
#include "app/serve/served_print.h"

namespace zrw::app {
namespace {

// Turns the options into a running HTTP server and takes it down again on a signal. RunServe
// checks the address, the token and the numbers, loads the catalogue, blocks the stop signals and
// binds the port, and only then makes the runs folder and the run threads. One thread waits for a
// signal and stops the server, while the calling thread listens. The locals of RunServe are
// destroyed in reverse order, and the steps rely on that, so moving a declaration can change how
// the server shuts down.
constexpr std::size_t kMinTokenLength = 16;

struct ListenAddress {
  std::string host;
  int port = 0;
  bool loopback = false;
};

// Where the address was given, as a refusal names it: the option, or the configuration file and key.
std::string ListenGiven(const ServeOptions& options) {
  return options.listenFile ? options.listenFile->string() + ": serve.listen " + options.listen
                            : "--listen " + options.listen;
}

ListenAddress ParseListen(const std::string& text, const std::string& given) {
  // The last colon splits off the port, since an IPv6 host has colons of its own: "[::1]:8321"
  // gives "[::1]" and 8321, and the brackets are dropped further down.
  const std::size_t colon = text.rfind(':');
  ListenAddress address;
  const auto invalid = [&] {
    return UsageError(Say("{}: give ADDRESS:PORT, for example 127.0.0.1:8321 (port 0 takes a free one).", given));
  };
  if (colon == std::string::npos || colon == 0) throw invalid();
  address.host = text.substr(0, colon);
  const std::string_view port = std::string_view(text).substr(colon + 1);
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), address.port);
  // from_chars stops at the first character that is no digit and accepts a minus sign, so "80x" is
  // refused by the end pointer and "-1" by the range.
  if (error != std::errc{} || end != port.data() + port.size() || address.port < 0 || address.port > 65535) {
    throw invalid();
  }
  if (address.host.size() > 2 && address.host.front() == '[' && address.host.back() == ']') {
    address.host = address.host.substr(1, address.host.size() - 2);
  }
  address.loopback = address.host == "localhost" || address.host == "::1" || address.host.starts_with("127.");
  if (address.host == "0.0.0.0" || address.host == "::") {
    throw UsageError(Say("{}: give the one address the clients use, not every address: the server "
                         "accepts only requests that name its address.",
                         given));
  }
  return address;
}

std::string ReadToken(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string token;
  std::getline(in, token);
  while (!token.empty() && (token.back() == '\r' || token.back() == ' ')) token.pop_back();
  // A first line without a line break still counts as read. An empty file fails like a missing
  // one, while a blank first line goes on to the length check.
  if (!in && token.empty()) {
    throw UsageError(Say("--token-file {}: the file cannot be read.", file.string()));
  }
  // Trailing spaces and carriage returns are gone by now, so they do not count towards the length.
  if (token.size() < kMinTokenLength) {
    throw UsageError(Say("--token-file {}: the token on its first line is shorter than {} characters; write a "
                         "longer, random one.",
                         file.string(), kMinTokenLength));
  }
  return token;
}

// An IPv6 address needs brackets before a port: "::1" becomes "[::1]", other hosts stay as they
// are.
std::string HostName(const std::string& host) { return host.find(':') != std::string::npos ? "[" + host + "]" : host; }

// The Host headers that name the server.
std::vector<std::string> KnownHosts(const ListenAddress& address, int port) {
  std::vector<std::string> hosts{HostName(address.host) + ":" + std::to_string(port)};
  if (address.loopback) {
    for (const char* name : {"127.0.0.1", "localhost", "[::1]"}) hosts.push_back(name + (":" + std::to_string(port)));
  }
  return hosts;
}

// hardware_concurrency may answer 0 when the count is unknown, and one core halves to 0; both give
// 1 job, and 8 cores give 4.
int DefaultJobs() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency() / 2)); }

// SIGINT, SIGTERM and SIGHUP reach only the thread that waits for them, from now on.
sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signals;
}

}  // namespace

void RunServe(const ServeOptions& options) {
  const std::string listenGiven = ListenGiven(options);
  const ListenAddress address = ParseListen(options.listen, listenGiven);
  if (!address.loopback && !options.tokenFile) {
    throw UsageError(Say("{}: off this machine's loopback the server needs an access token of your own: "
                         "give --token-file FILE.",
                         listenGiven));
  }
  // Must come before the casts to std::size_t below, which would turn a negative number into a
  // huge limit.
  if (options.jobs < 0 || options.queued < 0 || options.keptRuns < 1) {
    throw UsageError(Tr("--jobs and --queue take a number from 0, --keep-runs one from 1."));
  }
  const std::string token = options.tokenFile ? ReadToken(*options.tokenFile) : RandomToken();
  const ReportCatalogue catalogue(options.folders, std::cerr);
  // Must come before the run threads and the stopper start: threads inherit the signal mask, and
  // one that left these signals unblocked could receive them and end the process.
  const sigset_t signals = StopSignals();

  httplib::Server server;
  // For port 0 this is the port the system chose, which the known hosts and the printed address
  // need. Binding before the runs folder is made means a taken port leaves no folder to clean up.
  const int port = address.port == 0 ? server.bind_to_any_port(address.host) : address.port;
  if (port < 0 || (address.port != 0 && !server.bind_to_port(address.host, address.port))) {
    throw UsageError(Say("{}: cannot listen there (the port is taken, or the address is not this "
                         "machine's).",
                         listenGiven));
  }
  // Declared before runs, so it is destroyed after it: the run threads have ended before their
  // files are removed.
  const RunsFolder runsFolder;
  const std::filesystem::path& folder = runsFolder.Path();
  const std::optional<std::string> database = options.database;
  RunStore runs(folder,
                RunLimits{.jobs = options.jobs > 0 ? options.jobs : DefaultJobs(),
                          .queued = static_cast<std::size_t>(options.queued),
                          .keptRuns = static_cast<std::size_t>(options.keptRuns)},
                [&database](ServedRun& run) { RunServedPrint(run, database); });
  AccessGuard guard(token, KnownHosts(address, port));
  InstallGuard(server, guard, std::cerr);
  InstallRoutes(server, ApiContext{catalogue, runs, guard});

  std::thread stopper([&server, signals] {
    int signal = 0;
    sigwait(&signals, &signal);
    server.stop();
  });
  const std::string base = "http://" + HostName(address.host) + ":" + std::to_string(port) + "/";
  if (options.tokenFile) {
    std::cout << base << std::endl;
  } else {
    std::cout << base << "?token=" << token << std::endl;
  }
  std::cerr << Say("zrw serve: {} reports; the runs' files in {}. Ctrl-C stops the server.",
                   catalogue.Reports().size(), folder.string())
            << std::endl;
  server.listen_after_bind();
  // If listening ended without a signal, the stopper still waits in sigwait, and this wakes it so
  // that the join returns. After a real signal it has already left sigwait, and the extra one
  // stays blocked.
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  // The destructor of runs would do this too, but calling it here means "stopped" is printed only
  // once the run threads have ended.
  runs.Shutdown();
  std::cerr << Tr("zrw serve: stopped.") << std::endl;
}

}  // namespace zrw::app
