// The recording host: switches for the printer's answers and the record of the module's host calls.
#include "tests/support/recording_host.h"

#include <algorithm>

#include "host/dates.h"

namespace velmaro::testing {
namespace {

constexpr int kAlways = -1;

std::string Quoted(std::string_view text) { return std::string("\"").append(text).append("\""); }
std::string Boolean(bool value) { return value ? "true" : "false"; }

std::string TypeName(TFieldType type) {
  switch (type) {
    case TFieldType::ftInteger:
      return "integer";
    case TFieldType::ftDate:
      return "date";
    case TFieldType::ftDateTime:
      return "datetime";
    case TFieldType::ftFloat:
      return "float";
    case TFieldType::ftBCD:
      return "decimal";
    case TFieldType::ftString:
      return "string";
    case TFieldType::ftUnknown:
      break;
  }
  return "unknown";
}

bool Listed(std::initializer_list<std::string_view> ops, std::string_view op) {
  return std::find(ops.begin(), ops.end(), op) != ops.end();
}

}  // namespace

std::string HostCall::Text() const {
  std::string text = op + "(" + args + ")";
  if (error) return text + " !" + *error;
  if (!result.empty()) text += "=" + result;
  return text;
}

std::optional<std::string> HostCall::Shown(std::string_view name) const {
  auto found = shown.find(name);
  if (found == shown.end()) return std::nullopt;
  return found->second;
}

std::string Describe(const Variant& value) {
  switch (value.Type()) {
    case VariantType::Null:
      return "null";
    case VariantType::Text:
      return Quoted(value.AsText());
    default:
      return value.ToString();
  }
}

std::string Describe(const TParams* params) {
  if (params == nullptr) return "";
  std::string text;
  for (int i = 0; i < params->Count(); ++i) {
    const TParam& param = params->Items(i);
    const bool isDate = param.DataType() == TFieldType::ftDate || param.DataType() == TFieldType::ftDateTime;
    const std::string value = isDate && !param.Value().IsNull() ? FormatDateTime(param.Value().AsDateTime())
                                                                : param.Value().ToString();
    if (i > 0) text += ",";
    text += param.Name() + ":" + TypeName(param.DataType()) + "=" + value;
  }
  return text;
}

const std::vector<std::string>& RecordingHost::WatchedNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (int i = 1; i <= 15; ++i) list.push_back(std::string("C").append(std::to_string(i)));
    for (int i = 1; i <= 3; ++i) list.push_back(std::string("T").append(std::to_string(i)));
    for (const char* name :
         {"_S1", "F1", "pOrg", "pEst", "pCtb", "pOutEmp", "pCentCust", "pOrganograma", "pCentroCusto",
          "pEstab", "pOutraEmpresa", "pLocalCtb", "pCabecalho", "pNomeEmpresa", "pTransfFunc"}) {
      list.emplace_back(name);
    }
    return list;
  }();
  return names;
}

void RecordingHost::AnswerFalse(int section, int times) { falseAnswersLeft_[section] = times; }
void RecordingHost::AnswerFalseAlways(int section) { falseAnswersLeft_[section] = kAlways; }

bool RecordingHost::PrintSection(int section, SectionCaller /*caller*/) {
  auto found = falseAnswersLeft_.find(section);
  if (found == falseAnswersLeft_.end() || found->second == 0) return true;
  if (found->second != kAlways) --found->second;
  return false;
}

bool RecordingHost::ShowProgress(int position, int /*count*/) { return stopAt_ == position; }

std::vector<std::string> RecordingHost::Trace() const { return TraceWithout({}); }

std::vector<std::string> RecordingHost::Trace(std::initializer_list<std::string_view> ops) const {
  std::vector<std::string> texts;
  for (const HostCall& call : calls_) {
    if (Listed(ops, call.op)) texts.push_back(call.Text());
  }
  return texts;
}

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
    if (call.op == "RepPrintSection") sections.push_back(std::stoi(call.args));
  }
  return sections;
}

HostCall& RecordingHost::Record(std::string op, std::string args, std::string result,
                                const Exception* error) {
  HostCall& call = calls_.emplace_back();
  call.op = std::move(op);
  call.args = std::move(args);
  call.result = std::move(result);
  if (error != nullptr) call.error = error->Message();
  return call;
}

void RecordingHost::GetValues(std::string_view name, std::string_view value, const Exception* error) {
  Record("GetValues", std::string(name), Quoted(value), error);
}

void RecordingHost::SetValues(std::string_view name, std::string_view value, const Exception* error) {
  Record("SetValues", std::string(name) + "," + Quoted(value), "", error);
}

void RecordingHost::RepPrintSection(int section, SectionCaller via, bool result, const Exception* error) {
  HostCall& call = Record("RepPrintSection",
                          std::to_string(section) + (via == SectionCaller::Plugin ? ",plugin" : ",report"),
                          Boolean(result), error);
  if (params_ == nullptr) return;
  for (const std::string& name : WatchedNames()) {
    if (const std::string* value = params_->Peek(name)) call.shown.emplace(name, *value);
  }
}

void RecordingHost::CSLShowProgress(int position, int count, bool result, const Exception* error) {
  Record("CSLShowProgress", std::to_string(position) + "," + std::to_string(count), Boolean(result), error);
}

void RecordingHost::SetCSLIsPageEnd(bool value, const Exception* error) {
  Record("SetCSLIsPageEnd", Boolean(value), "", error);
}

void RecordingHost::NomeEmpresa(int code, std::string_view result, const Exception* error) {
  Record("NomeEmpresa", std::to_string(code), Quoted(result), error);
}

void RecordingHost::SetIndexFieldNames(std::string_view fields, const Exception* error) {
  Record("SetIndexFieldNames", std::string(fields), "", error);
}

void RecordingHost::Locate(std::string_view fields, std::span<const Variant> values, bool result,
                           const Exception* error) {
  std::string args = std::string(fields) + ",[";
  for (std::size_t i = 0; i < values.size(); ++i) args.append(i > 0 ? "," : "").append(Describe(values[i]));
  Record("Locate", args + "]", Boolean(result), error);
}

void RecordingHost::ExecutarSQL(std::string_view sql, const TParams* params, int rows,
                                const Exception* error) {
  Record("ExecutarSQL", Describe(params), std::to_string(rows), error).sql = std::string(sql);
}

void RecordingHost::RefreshSQL(const TParams* params, int rows, const Exception* error) {
  Record("RefreshSQL", Describe(params), std::to_string(rows), error);
}

void RecordingHost::DestruirSQL(bool empty) {
  Record("DestruirSQL", empty ? "empty" : "result", "", nullptr);
}

ObserverScope::ObserverScope(zrw::runtime::HostCallObserver& observer) {
  zrw::runtime::SetHostCallObserver(&observer);
}

ObserverScope::~ObserverScope() { zrw::runtime::SetHostCallObserver(nullptr); }

}  // namespace velmaro::testing
