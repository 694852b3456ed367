// The trace line of each host call.
#include "app/trace/host_call_lines.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "host/dates.h"

namespace zrw::app {
namespace {

using Json = TraceLine;

// Printable ASCII without quote or backslash needs no escaping: most texts of a trace, written without
// the JSON serializer (which made tracing several times slower than the run).
bool IsPlain(std::string_view text) {
  // Bytes of 0x80 and above, as in accented UTF-8 letters, fail the test and send the text to the
  // serializer; an empty text passes.
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
}

void AppendText(const std::string& text, std::string& out) {
  if (IsPlain(text)) {
    out.append(1, '"').append(text).append(1, '"');
  } else {
    // Without ASCII escaping, accented letters stay as they are; the replace handler puts U+FFFD
    // for invalid UTF-8, where the default handler would throw in the middle of a traced call.
    out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

// Walks the value recursively, because dump without indentation puts no space after its
// separators. An object holding an array comes out as {"op": "Locate", "values": [1, null]}.
void AppendJson(const Json& value, std::string& out) {
  if (value.is_object()) {
    out += '{';
    bool first = true;
    for (const auto& [key, item] : value.items()) {
      if (!first) out += ", ";
      first = false;
      AppendText(key, out);
      out += ": ";
      AppendJson(item, out);
    }
    out += '}';
  } else if (value.is_array()) {
    out += '[';
    bool first = true;
    for (const Json& item : value) {
      if (!first) out += ", ";
      first = false;
      AppendJson(item, out);
    }
    out += ']';
  } else if (value.is_string()) {
    AppendText(value.get_ref<const std::string&>(), out);
  } else if (value.is_number_unsigned()) {
    // is_number_integer is also true for unsigned values, so they are tested first; read as int64,
    // one above 9223372036854775807 would come out negative.
    fmt::format_to(std::back_inserter(out), "{}", value.get<std::uint64_t>());
  } else if (value.is_number_integer()) {
    fmt::format_to(std::back_inserter(out), "{}", value.get<std::int64_t>());
  } else if (value.is_boolean()) {
    out += value.get<bool>() ? "true" : "false";
  } else {
    // Left for the serializer are null and floating-point numbers; it writes NaN and infinities as
    // null, since JSON has no form for them.
    out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

// The ordered JSON type keeps keys as inserted, so starting each line here puts "op" first, and
// the order of assignments in each method below is the order in the trace.
Json Operation(std::string_view op) { return Json{{"op", op}}; }

// Puts the result under `key`, or the error message in its place.
template <class Value>
void Result(Json& line, std::string_view key, const Value& value, const Exception* error) {
  // With an error the value passed is ignored, so the line holds either the result or "error", not
  // both.
  if (error != nullptr) {
    line["error"] = error->Message();
  } else {
    line[std::string(key)] = value;
  }
}

// Keeps numbers as JSON numbers, unlike ParamsJson, which writes them as text. Dates become text
// because JSON has no type for them.
Json VariantJson(const Variant& value) {
  switch (value.Type()) {
    case VariantType::Null:
      return nullptr;
    case VariantType::Integer:
      return value.AsInteger();
    case VariantType::Double:
      return value.AsDouble();
    case VariantType::Decimal:
      // Passing through double can lose digits of a decimal with more than 15 significant ones.
      return value.AsDecimal().ToDouble();
    case VariantType::DateTime:
      return FormatDateTime(value.AsDateTime());
    case VariantType::Text:
      return value.AsText();
  }
  return nullptr;
}

std::string_view ParamTypeName(TFieldType type) {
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
    // Types not listed above are also traced as "text", so that name alone does not prove a string
    // parameter.
    default:
      return "text";
  }
}

Json ParamsJson(const TParams* params) {
  Json list = Json::array();
  // Null params and an empty list both give [], so the "params" key is present either way.
  if (params == nullptr) return list;
  for (int i = 0; i < params->Count(); ++i) {
    const TParam& param = params->Items(i);
    const Variant& value = param.Value();
    Json entry{{"name", param.Name()}, {"type", ParamTypeName(param.DataType())}};
    if (value.IsNull()) {
      // A null value stays JSON null, which keeps it apart from an empty text, while "type" still
      // tells the declared type.
      entry["value"] = nullptr;
    } else if (value.Type() == VariantType::DateTime) {
      entry["value"] = FormatDateTime(value.AsDateTime());
    } else {
      // Values other than nulls and dates are written as text: an integer 5 appears as "5" here,
      // but as 5 among the values of Locate.
      entry["value"] = value.ToString();
    }
    list.push_back(std::move(entry));
  }
  return list;
}

}  // namespace

// No newline is appended, and one inside a text is escaped because IsPlain rejects it, so the
// result is a single line.
std::string JsonLine(const Json& value) {
  std::string line;
  AppendJson(value, line);
  return line;
}

void HostCallLines::GetValues(std::string_view name, std::string_view value, const Exception* error) {
  Json line = Operation("GetValues");
  line["name"] = name;
  Result(line, "value", value, error);
  Line(std::move(line));
}

void HostCallLines::SetValues(std::string_view name, std::string_view value, const Exception* error) {
  Json line = Operation("SetValues");
  line["name"] = name;
  line["value"] = value;
  // The value is an argument here, not a result, so it stays in the line and the error is added
  // beside it.
  if (error != nullptr) line["error"] = error->Message();
  Line(std::move(line));
}

void HostCallLines::RepPrintSection(int section, SectionCaller via, bool result, const Exception* error) {
  Json line = Operation("RepPrintSection");
  line["section"] = section;
  line["via"] = via == SectionCaller::Report ? "report" : "plugin";
  Result(line, "result", result, error);
  Line(std::move(line));
}

void HostCallLines::CSLShowProgress(int position, int count, bool result, const Exception* error) {
  Json line = Operation("CSLShowProgress");
  line["position"] = position;
  line["count"] = count;
  Result(line, "result", result, error);
  Line(std::move(line));
}

void HostCallLines::SetCSLIsPageEnd(bool value, const Exception* error) {
  Json line = Operation("SetCSLIsPageEnd");
  line["value"] = value;
  if (error != nullptr) line["error"] = error->Message();
  Line(std::move(line));
}

void HostCallLines::NomeEmpresa(int code, std::string_view result, const Exception* error) {
  Json line = Operation("NomeEmpresa");
  line["code"] = code;
  Result(line, "result", result, error);
  Line(std::move(line));
}

void HostCallLines::SetIndexFieldNames(std::string_view fields, const Exception* error) {
  Json line = Operation("SetIndexFieldNames");
  line["fields"] = fields;
  if (error != nullptr) line["error"] = error->Message();
  Line(std::move(line));
}

void HostCallLines::Locate(std::string_view fields, std::span<const Variant> values, bool result,
                         const Exception* error) {
  Json line = Operation("Locate");
  line["fields"] = fields;
  // Made an array explicitly: a default Json is null, and with no values it would be traced as
  // null instead of [].
  Json list = Json::array();
  for (const Variant& value : values) list.push_back(VariantJson(value));
  line["values"] = std::move(list);
  Result(line, "result", result, error);
  Line(std::move(line));
}

void HostCallLines::ExecutarSQL(std::string_view sql, const TParams* params, int rows, const Exception* error) {
  Json line = Operation("ExecutarSQL");
  line["sql"] = sql;
  line["params"] = ParamsJson(params);
  // A failed query keeps its SQL and parameters in the line; only "rows" gives way to "error".
  Result(line, "rows", rows, error);
  Line(std::move(line));
}

void HostCallLines::RefreshSQL(const TParams* params, int rows, const Exception* error) {
  Json line = Operation("RefreshSQL");
  line["params"] = ParamsJson(params);
  Result(line, "rows", rows, error);
  Line(std::move(line));
}

void HostCallLines::DestruirSQL(bool empty) {
  Json line = Operation("DestruirSQL");
  line["empty"] = empty;
  Line(std::move(line));
}

}  // namespace zrw::app
