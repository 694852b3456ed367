// `zrw serve`: the report definitions of some folders offered to a browser and to scripts, on this
// machine's loopback address unless told otherwise. It prints the address to open (with a fresh access
// token) on standard output, logs a line per request on standard error, and on SIGINT or SIGTERM stops
// the runs and the server and removes the runs' files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zrw::app {

struct ServeOptions {
  std::vector<std::filesystem::path> folders;
  std::string listen = "127.0.0.1:8321";      // ADDRESS:PORT; port 0 takes a free one
  std::optional<std::filesystem::path> listenFile;  // the configuration file that gave listen, if one did
  std::optional<std::string> database;        // instead of each definition's
  int jobs = 0;                               // runs at once; 0: half the cores
  int queued = 32;                            // runs waiting beyond those
  int keptRuns = 50;                          // ended runs kept
  std::optional<std::filesystem::path> tokenFile;  // the access token, needed off loopback
};

// Raises UsageError for bad options; returns once stopped by a signal.
void RunServe(const ServeOptions& options);

}  // namespace zrw::app
