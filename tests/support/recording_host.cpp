// The recording host: switches for the printer's answers and the record of the module's host calls.
#include "tests/support/recording_host.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "report/contract.h"

namespace velmaro::testing {
namespace {

using Json = nlohmann::ordered_json;

// Turns each trace line, a JSON object, into a HostCall and lets tests query the recorded list.
// Line receives a call, FromLine parses it, and for a printed section the watched parameters are
// read at once, before the report can change them. The printer's answers come from separate state
// set by the switches, so Clear forgets the calls but leaves those answers in force. This value in
// falseAnswersLeft_ marks a section that answers False without a limit.
constexpr int kAlways = -1;

// Quotes are added without escaping, so an inner quote appears as it is.
std::string Quoted(std::string_view text) { return std::string("\"").append(text).append("\""); }

// Texts quoted, numbers, booleans and null as JSON writes them.
std::string ValueText(const Json& value) {
  return value.is_string() ? Quoted(value.get<std::string>()) : value.dump();
}

// "name:type=value,..."; "" for none.
std::string ParamsText(const Json& params) {
  std::string text;
  for (const Json& param : params) {
    if (!text.empty()) text += ",";
    // A value that is not a string, such as null, leaves nothing after the "=", as in
    // "pDataIni:date=".
    const Json& value = param.at("value");
    text += param.at("name").get<std::string>() + ":" + param.at("type").get<std::string>() + "=" +
            (value.is_string() ? value.get<std::string>() : std::string());
  }
  return text;
}

// Each operation has its own keys, read with `at`, so a line lacking one raises instead of giving
// a partial text. A new operation needs a branch here, and one in ResultKey if its result is not
// under "result".
std::string ArgumentsText(const Json& line, std::string_view op) {
  // Only for string values; numbers and booleans are written with dump instead.
  const auto text = [&line](const char* key) { return line.at(key).get<std::string>(); };
  if (op == "GetValues" || op == "SetIndexFieldNames") return text(op == "GetValues" ? "name" : "fields");
  if (op == "SetValues") return text("name") + "," + Quoted(text("value"));
  if (op == "RepPrintSection") return line.at("section").dump() + "," + text("via");
  if (op == "CSLShowProgress") return line.at("position").dump() + "," + line.at("count").dump();
  if (op == "SetCSLIsPageEnd") return line.at("value").dump();
  if (op == "NomeEmpresa") return line.at("code").dump();
  if (op == "ExecutarSQL" || op == "RefreshSQL") return ParamsText(line.at("params"));
  if (op == "DestruirSQL") return line.at("empty").get<bool>() ? "empty" : "result";
  if (op == "Locate") {
    std::string args = text("fields") + ",[";
    bool first = true;
    for (const Json& value : line.at("values"))
      args.append(std::exchange(first, false) ? "" : ",").append(ValueText(value));
    return args + "]";
  }
  throw std::invalid_argument("unknown host call " + line.dump());
}

// The key of the call's result, if it has one.
const char* ResultKey(std::string_view op) {
  if (op == "GetValues") return "value";
  if (op == "ExecutarSQL" || op == "RefreshSQL") return "rows";
  // These calls give no result, and Text() then leaves out the "=".
  if (op == "SetValues" || op == "SetCSLIsPageEnd" || op == "SetIndexFieldNames" || op == "DestruirSQL")
    return nullptr;
  return "result";
}

bool Listed(std::initializer_list<std::string_view> ops, std::string_view op) {
  return std::find(ops.begin(), ops.end(), op) != ops.end();
}

}  // namespace

HostCall HostCall::FromLine(std::string_view text) {
  const Json line = Json::parse(text);
  HostCall call;
  call.op = line.at("op").get<std::string>();
  call.args = ArgumentsText(line, call.op);
  // The error is looked for first: a call that raised is not asked for a result key, which `at`
  // would demand.
  if (line.contains("error")) {
    call.error = line["error"].get<std::string>();
  } else if (const char* key = ResultKey(call.op)) {
    call.result = ValueText(line.at(key));
  }
  if (call.op == "ExecutarSQL") call.sql = line.at("sql").get<std::string>();
  call.line = text;
  return call;
}

std::string HostCall::Text() const {
  std::string text = op + "(" + args + ")";
  if (error) return text + " !" + *error;
  // An empty text result is stored as two quotes, so it still shows as ="" and only a call without
  // a result is skipped here.
  if (!result.empty()) text += "=" + result;
  return text;
}

std::optional<std::string> HostCall::Shown(std::string_view name) const {
  auto found = shown.find(name);
  if (found == shown.end()) return std::nullopt;
  return found->second;
}

const std::vector<std::string>& RecordingHost::WatchedNames() {
  // Built on the first call and shared by all hosts, so the returned reference stays valid.
  static const std::vector<std::string> names(kPublishedParams.begin(), kPublishedParams.end());
  return names;
}

void RecordingHost::AnswerFalse(int section, int times) { falseAnswersLeft_[section] = times; }
void RecordingHost::AnswerFalseAlways(int section) { falseAnswersLeft_[section] = kAlways; }

// After AnswerFalse(8, 2) the first two calls for section 8 return False and the third returns
// True, whichever caller asks. The count then stays at 0 until a switch sets it again.
bool RecordingHost::PrintSection(int section, SectionCaller /*caller*/) {
  auto found = falseAnswersLeft_.find(section);
  if (found == falseAnswersLeft_.end() || found->second == 0) return true;
  if (found->second != kAlways) --found->second;
  return false;
}

// An unset stopAt_ equals no position, so the run is not stopped until StopAt is called.
bool RecordingHost::ShowProgress(int position, int /*count*/) { return stopAt_ == position; }

std::vector<std::string> RecordingHost::Trace() const { return TraceWithout({}); }

std::vector<std::string> RecordingHost::Trace(std::initializer_list<std::string_view> ops) const {
  std::vector<std::string> texts;
  for (const HostCall& call : calls_) {
    if (Listed(ops, call.op)) texts.push_back(call.Text());
  }
  return texts;
}

// With an empty list nothing is excluded, which is how Trace() without arguments gives the whole
// sequence.
std::vector<std::string> RecordingHost::TraceWithout(std::initializer_list<std::string_view> ops) const {
  std::vector<std::string> texts;
  for (const HostCall& call : calls_) {
    if (!Listed(ops, call.op)) texts.push_back(call.Text());
  }
  return texts;
}

std::vector<HostCall> RecordingHost::Of(std::string_view op) const {
  std::vector<HostCall> found;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(found),
               [op](const HostCall& call) { return call.op == op; });
  return found;
}

int RecordingHost::Count(std::string_view op) const {
  return static_cast<int>(
      std::count_if(calls_.begin(), calls_.end(), [op](const HostCall& call) { return call.op == op; }));
}

std::vector<int> RecordingHost::Sections() const {
  std::vector<int> sections;
  for (const HostCall& call : calls_) {
    // std::stoi stops at the comma: "8,report" gives 8.
    if (call.op == "RepPrintSection") sections.push_back(std::stoi(call.args));
  }
  return sections;
}

std::vector<std::string> RecordingHost::ShownAt(int section, std::string_view name) const {
  // Must match the form ArgumentsText builds for RepPrintSection; "8,plugin" differs, so prints
  // through the plug-in are left out.
  const std::string args = std::to_string(section) + ",report";
  std::vector<std::string> shown;
  for (const HostCall& call : calls_) {
    if (call.op == "RepPrintSection" && call.args == args) shown.push_back(call.Shown(name).value_or("?"));
  }
  return shown;
}

void RecordingHost::Line(std::string_view line) {
  // The reference stays valid below because nothing is appended to calls_ while the parameters are
  // read.
  HostCall& call = calls_.emplace_back(HostCall::FromLine(line));
  if (call.op != "RepPrintSection" || params_ == nullptr) return;
  for (const std::string& name : WatchedNames()) {
    // A name without a value gets no entry, which Shown reports as nullopt and ShownAt as "?".
    if (const std::string* value = params_->Peek(name)) call.shown.emplace(name, *value);
  }
}

}  // namespace velmaro::testing
