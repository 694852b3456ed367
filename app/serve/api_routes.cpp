// The page's files and the API's handlers, each only translating a request into the catalogue's or
// the runs' terms and the answer back.
#include "app/serve/api_routes.h"

#include <fmt/format.h>

#include <array>
#include <fstream>
#include <memory>

#include "app/i18n/messages.h"
#include "app/serve/accept_language.h"
#include "app/serve/api_views.h"
#include "app/serve/http_guard.h"
#include "app/serve/page_files.h"
#include "app/serve/page_words.h"
#include "app/serve/served_assets.h"
#include "app/serve/served_print.h"

namespace zrw::app {
namespace {

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

// SearchPages stops at this many lines, and GetSearch takes a full list as a sign that there may
// be more.
constexpr std::size_t kMaxSearchHits = 200;
// A regular expression that takes exactly 32 lower-case hex digits. The id is its first group,
// read as matches[1]; the longer paths built on it add their own group as matches[2], so another
// group placed before these would shift both.
constexpr const char* kRunPath = R"(/api/runs/([0-9a-f]{32}))";

// The handler, said in the request's language.
Handler Localized(Handler handler) {
  return [handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
    // A named local, so that it is in scope for the whole handler call and the messages made there
    // follow it.
    const ThreadMessageLanguage language(MessageLocale(request.get_header_value("Accept-Language")));
    handler(request, response);
  };
}

// Goes through JsonText, so a badly encoded name in a report or a run cannot make the answer
// throw.
void AnswerJson(httplib::Response& response, const nlohmann::json& value, int status = 200) {
  response.status = status;
  response.set_content(JsonText(value), "application/json");
}

// The page, with the session's anti-forgery token where its script reads it.
void AnswerPage(const ApiContext& context, const ServedAsset& asset, const httplib::Request& request,
                httplib::Response& response) {
  // A copy, since the asset is shared by all requests while the token belongs to one session.
  std::string content(asset.content);
  if (asset.path == "/index.html") {
    // Empty when the cookie names no session, as for a request let in by the bearer token alone;
    // the placeholder is then replaced by nothing.
    const std::string token = context.guard.AntiForgeryToken(request.get_header_value("Cookie"));
    const std::size_t at = content.find("{{antiForgery}}");
    if (at != std::string::npos) content.replace(at, std::string_view("{{antiForgery}}").size(), token);
  }
  response.set_content(content, std::string(asset.type));
}

// The run of the request's id, or an answered 404.
std::shared_ptr<ServedRun> RequestedRun(const ApiContext& context, const httplib::Request& request,
                                        httplib::Response& response) {
  // On null the 404 is already in the response, so callers must return without writing another
  // answer.
  std::shared_ptr<ServedRun> run = context.runs.Find(request.matches[1].str());
  if (run == nullptr) AnswerError(response, 404, Tr("There is no run of that id: it never was, or it was removed."));
  return run;
}

// The run, once done; else an answered 404 or 409.
std::shared_ptr<ServedRun> DoneRun(const ApiContext& context, const httplib::Request& request,
                                   httplib::Response& response) {
  std::shared_ptr<ServedRun> run = RequestedRun(context, request, response);
  if (run == nullptr) return nullptr;
  // Any state but Done gets the 409. Pages, files, search and outline all pass through here, so
  // their handlers may count on a run that has finished writing its folder.
  if (run->Snapshot().state == RunState::Done) return run;
  AnswerError(response, 409, Tr("The run is not done: its pages and files are served once it is."));
  return nullptr;
}

// Checks run from the outside in: the shape of the body, the report's id, the type of each value,
// then the report's own rules. The first stage to fail answers and returns, so Submit sees only
// input that passed them all.
void PostRun(const ApiContext& context, const httplib::Request& request, httplib::Response& response) {
  // The false turns exceptions off: malformed JSON gives a discarded value, which is no object and
  // so ends in the 400 below.
  const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.contains("report") || !body["report"].is_string() ||
      (body.contains("parameters") && !body["parameters"].is_object())) {
    AnswerError(response, 400, Tr("The request is not {\"report\": ID, \"parameters\": {NAME: VALUE, …}} in JSON."));
    return;
  }
  const ServedReport* report = context.catalogue.Find(body["report"].get<std::string>());
  if (report == nullptr) {
    AnswerError(response, 404, Say("There is no report '{}': GET /api/reports lists them.", body["report"].get<std::string>()));
    return;
  }
  ParameterValues given;
  // A body without parameters counts as one with an empty object, which leaves it to
  // ParameterProblems to judge what is absent.
  const nlohmann::json parameters = body.value("parameters", nlohmann::json::object());
  for (const auto& [name, value] : parameters.items()) {
    // The number 5 is refused where the text "5" is taken, because the values are handed on as
    // strings. The answer has the same form as that of the later checks, {"errors": {name:
    // message}}, but stops at the first such value.
    if (!value.is_string()) {
      AnswerJson(response, {{"errors", {{name, Tr("The value must be a text in JSON (in quotes).")}}}}, 400);
      return;
    }
    given.emplace_back(name, value.get<std::string>());
  }
  const ParameterValues problems = ParameterProblems(report->definition, given);
  if (!problems.empty()) {
    // Unlike the type check above, this gathers the problems of all parameters into one answer,
    // keyed by name; a second message for the same name would replace the first.
    nlohmann::json errors = nlohmann::json::object();
    for (const auto& [name, message] : problems) errors[name] = message;
    AnswerJson(response, {{"errors", errors}}, 400);
    return;
  }
  // The locale is handed over as a value because the language Localized sets covers only this
  // handler's thread. given is moved from here, so nothing below may read it.
  const std::shared_ptr<ServedRun> run =
      context.runs.Submit(*report, std::move(given), MessageLocale(request.get_header_value("Accept-Language")));
  if (run == nullptr) {
    AnswerError(response, 503, Tr("Too many runs are waiting: try again once one has ended."));
    return;
  }
  // Must name the same path as kRunPath, as this is where the client asks for the run's progress.
  response.set_header("Location", fmt::format("/api/runs/{}", run->Id()));
  AnswerJson(response, RunView(*run), 201);
}

void GetPage(const ApiContext& context, const httplib::Request& request, httplib::Response& response) {
  const std::shared_ptr<ServedRun> run = DoneRun(context, request, response);
  if (run == nullptr) return;
  const std::string number = request.matches[2].str();
  std::optional<std::string> html;
  // The route lets only digits through, and nine of them reach at most 999999999, which fits an
  // int, so stoi cannot throw. A longer number leaves html empty and gets the same 404 as a page
  // that does not exist, page 0 included.
  if (number.size() <= 9) html = ReadPageFile(run->Folder(), std::stoi(number));
  if (!html) {
    AnswerError(response, 404, Say("The run has no page {}: it has {}.", number, run->Snapshot().outcome.pages));
    return;
  }
  response.set_content(*html, "text/html; charset=utf-8");
}

void GetFile(const ApiContext& context, const httplib::Request& request, httplib::Response& response) {
  const std::shared_ptr<ServedRun> run = DoneRun(context, request, response);
  if (run == nullptr) return;
  const std::string extension = request.matches[2].str();
  // The extension from the request is only compared with the table; the file's name comes from the
  // table's entry, so no text of the request becomes part of a path.
  const auto download = std::find_if(kRunDownloads.begin(), kRunDownloads.end(),
                                     [&](const RunDownload& candidate) { return candidate.extension == extension; });
  auto file = download != kRunDownloads.end()
                  ? std::make_shared<std::ifstream>(run->Folder() / download->file, std::ios::binary)
                  : nullptr;
  // Covers both cases: a null pointer for an extension the table lacks, and a stream that failed
  // to open for an output this run did not write. It must come before file_size, which throws on a
  // missing file and reads the download entry.
  if (file == nullptr || !*file) {
    AnswerError(response, 404, Say("The run has no .{} output.", extension));
    return;
  }
  const auto size = static_cast<std::size_t>(std::filesystem::file_size(run->Folder() / download->file));
  // Only the presence of the parameter counts, not its value, so "?inline=0" shows the file in the
  // browser too.
  const char* disposition = request.has_param("inline") ? "inline" : "attachment";
  response.set_header("Content-Disposition",
                      fmt::format("{}; filename=\"{}.{}\"", disposition, run->Report().id, extension));
  // The file stays open, so a run removed meanwhile still sends it whole.
  response.set_content_provider(size, std::string(download->type),
                                [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                  // The library calls this repeatedly, with the next offset and
                                  // the length still to send, until the size is reached. A file of
                                  // 150000 bytes goes out as 65536, 65536 and 18928 bytes, so
                                  // memory use does not grow with the file.
                                  std::array<char, 64 * 1024> buffer{};
                                  // Seeks on each call because the offset is the library's choice:
                                  // a request for a range of bytes need not begin at 0.
                                  file->seekg(static_cast<std::streamoff>(offset));
                                  file->read(buffer.data(), static_cast<std::streamsize>(std::min(length, buffer.size())));
                                  const std::streamsize got = file->gcount();
                                  // Nothing read though bytes are still owed: returning false ends
                                  // the transfer, where true would have the library ask for the
                                  // same offset again.
                                  if (got <= 0) return false;
                                  return sink.write(buffer.data(), static_cast<std::size_t>(got));
                                });
}

void GetSearch(const ApiContext& context, const httplib::Request& request, httplib::Response& response) {
  const std::shared_ptr<ServedRun> run = DoneRun(context, request, response);
  if (run == nullptr) return;
  nlohmann::json hits = nlohmann::json::array();
  for (const PageHit& hit : SearchPages(run->Folder(), request.get_param_value("q"), kMaxSearchHits)) {
    hits.push_back({{"page", hit.page}, {"line", hit.line}});
  }
  // With 199 hits the list is known to be complete. With 200 the search stopped at its limit, so
  // complete is false even if the last hit was also the last match.
  AnswerJson(response, {{"hits", hits}, {"complete", hits.size() < kMaxSearchHits}});
}

void GetOutline(const ApiContext& context, const httplib::Request& request, httplib::Response& response) {
  const std::shared_ptr<ServedRun> run = DoneRun(context, request, response);
  if (run == nullptr) return;
  // The file is already JSON, written by WritePageFiles, so it is sent as it stands without being
  // parsed.
  std::ifstream in(run->Folder() / kOutlineFile, std::ios::binary);
  std::ostringstream outline;
  outline << in.rdbuf();
  response.set_content(outline.str(), "application/json");
}

// Uses RequestedRun, not DoneRun: what counts is whether the run's view has a check, whatever its
// state.
void GetCheck(const ApiContext& context, const httplib::Request& request, httplib::Response& response) {
  const std::shared_ptr<ServedRun> run = RequestedRun(context, request, response);
  if (run == nullptr) return;
  const nlohmann::json view = RunView(*run);
  if (!view.contains("check")) {
    AnswerError(response, 404, Tr("The run reconciled no figure: its definition declares no [[reconcile]], or it has not ended."));
    return;
  }
  AnswerJson(response, view["check"]);
}

}  // namespace

// Each handler copies context, which copies only its references, so the struct passed in may be a
// temporary. The API's handlers are wrapped in Localized; the page's files are not, as AnswerPage
// says no messages of its own.
void InstallRoutes(httplib::Server& server, const ApiContext& context) {
  for (const ServedAsset& asset : ServedAssets()) {
    // The handler keeps a reference to the asset, so ServedAssets() must return a list whose
    // elements stay in place for as long as the server runs.
    server.Get(std::string(asset.path), [context, &asset](const httplib::Request& request, httplib::Response& response) {
      AnswerPage(context, asset, request, response);
    });
  }
  // "/" serves the first asset, and AnswerPage fills in the token only for "/index.html", so that
  // asset has to stay first in the list.
  const ServedAsset& index = ServedAssets().front();
  server.Get("/", [context, &index](const httplib::Request& request, httplib::Response& response) {
    AnswerPage(context, index, request, response);
  });
  server.Get("/api/words", Localized([](const httplib::Request&, httplib::Response& response) {
    AnswerJson(response, PageWords());
  }));
  server.Get("/api/reports", Localized([context](const httplib::Request&, httplib::Response& response) {
    nlohmann::json reports = nlohmann::json::array();
    for (const ServedReport& report : context.catalogue.Reports()) reports.push_back(ReportView(report));
    AnswerJson(response, reports);
  }));
  server.Post("/api/runs", Localized([context](const httplib::Request& request, httplib::Response& response) {
    PostRun(context, request, response);
  }));
  server.Get("/api/runs", Localized([context](const httplib::Request&, httplib::Response& response) {
    nlohmann::json runs = nlohmann::json::array();
    for (const auto& run : context.runs.Recent()) runs.push_back(RunView(*run));
    AnswerJson(response, runs);
  }));
  // The library matches the pattern against the whole path, so "/api/runs/ID/check" does not end
  // up here and the order of these routes does not matter.
  server.Get(kRunPath, Localized([context](const httplib::Request& request, httplib::Response& response) {
    if (const auto run = RequestedRun(context, request, response)) AnswerJson(response, RunView(*run));
  }));
  server.Delete(kRunPath, Localized([context](const httplib::Request& request, httplib::Response& response) {
    const auto run = RequestedRun(context, request, response);
    if (run == nullptr) return;
    if (!context.runs.Stop(*run)) {
      AnswerError(response, 409, Tr("The run has already ended: there is nothing to stop."));
      return;
    }
    // The view is taken after Stop, so it shows the state at that moment; a client that wants the
    // final one asks for the run again.
    AnswerJson(response, RunView(*run), 202);
  }));
  server.Get(std::string(kRunPath) + R"(/pages/([0-9]+))", Localized([context](const auto& request, auto& response) {
    GetPage(context, request, response);
  }));
  server.Get(std::string(kRunPath) + R"(/output\.([a-z]+))", Localized([context](const auto& request, auto& response) {
    GetFile(context, request, response);
  }));
  server.Get(std::string(kRunPath) + "/search", Localized([context](const auto& request, auto& response) {
    GetSearch(context, request, response);
  }));
  server.Get(std::string(kRunPath) + "/outline", Localized([context](const auto& request, auto& response) {
    GetOutline(context, request, response);
  }));
  server.Get(std::string(kRunPath) + "/check", Localized([context](const auto& request, auto& response) {
    GetCheck(context, request, response);
  }));
}

}  // namespace zrw::app
