// The printed road of a recorded run in short words, for assertions on the order of what a report
// prints around its control breaks:
//   "detail"                      the detail section 8
//   "footer 9" ... "footer 13"    a group footer section
//   "header <pCabecalho>"         a group header line (section 14) with the text it showed
//   "notice <company>"            the transfer query of a company's notice (ExecutarSQL or RefreshSQL)
//   "notice line"                 a notice line (section 15)
//   "page end"                    SetCSLIsPageEnd(true)
//   "name <code>"                 NomeEmpresa for a company, which the run stores in pNomeEmpresa
// Every call of a section counts, so a section asked for again appears again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/module_test_support.h"

namespace velmaro::testing {

inline std::string NoticeCompany(const HostCall& call) {
  const std::string key = "pCodigoEmpresa:integer=";
  const std::size_t start = call.args.find(key);
  if (start == std::string::npos) return "?";
  const std::size_t from = start + key.size();
  return call.args.substr(from, call.args.find(',', from) - from);
}

inline std::string PrintedStep(const HostCall& call) {
  if (call.op == "RepPrintSection") {
    const int section = std::stoi(call.args);
    if (section == 8) return "detail";
    if (section == 14) return "header " + call.Shown("pCabecalho").value_or("?");
    if (section == 15) return "notice line";
    return "footer " + std::to_string(section);
  }
  if (call.op == "ExecutarSQL" || call.op == "RefreshSQL") return "notice " + NoticeCompany(call);
  if (call.op == "SetCSLIsPageEnd") return "page end";
  if (call.op == "NomeEmpresa") return "name " + call.args;
  return "";
}

inline std::vector<std::string> PrintedRoad(const RecordingHost& host) {
  std::vector<std::string> road;
  for (const HostCall& call : host.Calls()) {
    std::string step = PrintedStep(call);
    if (!step.empty()) road.push_back(std::move(step));
  }
  return road;
}

// The road without group headers, page ends and company names: the detail lines, footers and notices.
inline std::vector<std::string> FooterRoad(const RecordingHost& host) {
  std::vector<std::string> road;
  for (std::string& step : PrintedRoad(host)) {
    if (step == "detail" || step.starts_with("footer") || step.starts_with("notice")) road.push_back(step);
  }
  return road;
}

// One step of a road in a short token (see Compact).
inline std::string CompactStep(const std::string& step) {
  struct Abbreviation {
    std::string_view prefix;
    std::string_view token;
    bool keepsRest;  // the rest of the step follows the token (a section, a company)
  };
  // "notice line" comes before "notice " so that it is not read as the notice of a company.
  static constexpr Abbreviation kAbbreviations[] = {
      {"detail", "D", false},
      {"notice line", "L", false},
      {"page end", "page", false},
      {"header Filial: ", "H2", false},
      {"header Organograma: ", "H3", false},
      {"header Local Contábil: ", "H4", false},
      {"header Outra Empresa: ", "H5", false},
      {"footer ", "F", true},
      {"notice ", "N", true},
      {"name ", "name", true},
  };
  for (const Abbreviation& abbreviation : kAbbreviations) {
    if (!step.starts_with(abbreviation.prefix)) continue;
    std::string token(abbreviation.token);
    if (abbreviation.keepsRest) token += step.substr(abbreviation.prefix.size());
    return token;
  }
  return step;
}

// A road in short tokens joined by blanks, for tables of expected roads:
//   D detail, F9 .. F13 footers, H2 H3 H4 H5 group headers by level, N<company> a notice query,
//   L a notice line, page a page end, name<code> a company name.
inline std::string Compact(const std::vector<std::string>& road) {
  std::string compact;
  for (const std::string& step : road) {
    if (!compact.empty()) compact += ' ';
    compact += CompactStep(step);
  }
  return compact;
}

}  // namespace velmaro::testing
