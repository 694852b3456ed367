// The trace line of each host call, written straight into one reused buffer: a trace has millions of
// lines, and building a JSON object for each made tracing several times slower than the run.
#include "trace/host_call_lines.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>

#include "host/dates.h"
#include "host/field.h"

namespace zrw::trace {
namespace {

using Json = nlohmann::ordered_json;

// Printable ASCII without quote or backslash needs no escaping: most texts of a trace.
bool IsPlain(std::string_view text) {
  // Bytes of a multi-byte UTF-8 character are 0x80 or more and fail the range, so accented text
  // takes the slower path. An empty text passes and is written as a bare pair of quotes.
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
}

// Types without a case of their own, strings among them, are traced as "text".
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
    default:
      return "text";
  }
}

// One line of JSON with ", " and ": " between items; texts stay UTF-8 (a byte that is no UTF-8 is
// replaced). Keys are this file's own names, which need no escaping.
class LineWriter {
 public:
  // Assigning drops the previous line but keeps the buffer's capacity. The opening brace and "op"
  // are written here, so each later key can start with a comma.
  LineWriter(std::string& out, std::string_view op) : out_(out) {
    out_.assign(R"({"op": )");
    Text(op);
  }

  // Writes the separating comma too, so it fits only after an earlier item of the same object. A
  // value must follow, which is why the writer is returned for chaining.
  LineWriter& Key(std::string_view key) {
    out_.append(", \"").append(key).append("\": ");
    return *this;
  }
  void Text(std::string_view text) {
    if (IsPlain(text)) {
      out_.append(1, '"').append(text).append(1, '"');
    } else {
      // Compact output with `ensure_ascii` off: a quote becomes \" and a newline \n, while "ç"
      // stays as it is. The replace handler matters because the default one throws on invalid
      // UTF-8, and a trace line would then end the call.
      out_ += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
    }
  }
  void Number(long long value) { fmt::format_to(std::back_inserter(out_), "{}", value); }
  // The JSON library picks the digits: 1000.0 is written as 1000.0, not 1000, so it stays distinct
  // from an integer. NaN and infinities, which JSON lacks, come out as null.
  void Real(double value) { out_ += Json(value).dump(); }
  void Boolean(bool value) { out_ += value ? "true" : "false"; }
  void Null() { out_ += "null"; }
  // Keeps the JSON kind of the value: numbers are unquoted, dates and texts quoted, null is bare.
  // `Params` differs, as it quotes every value that is not null.
  void Value(const Variant& value) {
    switch (value.Type()) {
      case VariantType::Null:
        return Null();
      case VariantType::Integer:
        return Number(value.AsInteger());
      case VariantType::Double:
        return Real(value.AsDouble());
      case VariantType::Decimal:
        // Decimals pass through double, so they look the same in the trace as a double of equal
        // value.
        return Real(value.AsDecimal().ToDouble());
      case VariantType::DateTime:
        return Text(FormatDateTime(value.AsDateTime()));
      case VariantType::Text:
        return Text(value.AsText());
    }
  }
  // Writes an array with one object per parameter, in list order. A null list and an empty one
  // both give [].
  void Params(const TParams* params) {
    out_ += '[';
    for (int i = 0; params != nullptr && i < params->Count(); ++i) {
      const TParam& param = params->Items(i);
      if (i > 0) out_ += ", ";
      // The first key is written by hand, because `Key` would put a comma right after the brace.
      out_ += R"({"name": )";
      Text(param.Name());
      Key("type").Text(ParamTypeName(param.DataType()));
      Key("value");
      const Variant& value = param.Value();
      if (value.IsNull()) {
        Null();
      } else {
        // The value is text whatever its type, and "type" tells how to read it: an integer
        // parameter 7 gives "type": "integer", "value": "7". Dates go through the same formatter
        // as in `Value`, so both places show them alike.
        Text(value.Type() == VariantType::DateTime ? FormatDateTime(value.AsDateTime()) : value.ToString());
      }
      out_ += '}';
    }
    out_ += ']';
  }
  // The result under `key` (written by `write`), or the error message in its place.
  template <class Write>
  void Result(std::string_view key, const Exception* error, Write write) {
    // `write` runs only when there is no error, so the result passed along with a failed call is
    // never traced. Exactly one of the two keys appears.
    if (error != nullptr) {
      Key("error").Text(error->Message());
    } else {
      Key(key);
      write();
    }
  }
  // For calls that return nothing: the arguments stay in the line and "error" is added after them,
  // only on failure.
  void Error(const Exception* error) {
    if (error != nullptr) Key("error").Text(error->Message());
  }
  // The view points into the shared buffer, so it holds until the next writer is built on it.
  std::string_view End() {
    out_ += '}';
    return out_;
  }

 private:
  std::string& out_;
};

}  // namespace

void HostCallLines::GetValues(std::string_view name, std::string_view value, const Exception* error) {
  LineWriter line(line_, "GetValues");
  line.Key("name").Text(name);
  // A failed read gives {"op": "GetValues", "name": "pAno", "error": "..."}, without a "value"
  // key.
  line.Result("value", error, [&] { line.Text(value); });
  Line(line.End());
}

void HostCallLines::SetValues(std::string_view name, std::string_view value, const Exception* error) {
  LineWriter line(line_, "SetValues");
  line.Key("name").Text(name);
  // Here "value" is an argument, not a result, so it is written even when the call raised.
  line.Key("value").Text(value);
  line.Error(error);
  Line(line.End());
}

void HostCallLines::RepPrintSection(int section, SectionCaller via, bool result, const Exception* error) {
  LineWriter line(line_, "RepPrintSection");
  line.Key("section").Number(section);
  line.Key("via").Text(via == SectionCaller::Report ? "report" : "plugin");
  line.Result("result", error, [&] { line.Boolean(result); });
  Line(line.End());
}

void HostCallLines::CSLShowProgress(int position, int count, bool result, const Exception* error) {
  LineWriter line(line_, "CSLShowProgress");
  line.Key("position").Number(position);
  line.Key("count").Number(count);
  line.Result("result", error, [&] { line.Boolean(result); });
  Line(line.End());
}

void HostCallLines::SetCSLIsPageEnd(bool value, const Exception* error) {
  LineWriter line(line_, "SetCSLIsPageEnd");
  line.Key("value").Boolean(value);
  line.Error(error);
  Line(line.End());
}

void HostCallLines::NomeEmpresa(int code, std::string_view result, const Exception* error) {
  LineWriter line(line_, "NomeEmpresa");
  line.Key("code").Number(code);
  line.Result("result", error, [&] { line.Text(result); });
  Line(line.End());
}

void HostCallLines::SetIndexFieldNames(std::string_view fields, const Exception* error) {
  LineWriter line(line_, "SetIndexFieldNames");
  line.Key("fields").Text(fields);
  line.Error(error);
  Line(line.End());
}

void HostCallLines::Locate(std::string_view fields, std::span<const Variant> values, bool result,
                           const Exception* error) {
  LineWriter line(line_, "Locate");
  line.Key("fields").Text(fields);
  line.Key("values");
  // The array goes straight into `line_`, the same buffer `line` writes to, so the pieces land in
  // call order. Values 1 and "01" give [1, "01"]; no values give [].
  line_ += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) line_ += ", ";
    line.Value(values[i]);
  }
  line_ += ']';
  line.Result("result", error, [&] { line.Boolean(result); });
  Line(line.End());
}

void HostCallLines::ExecutarSQL(std::string_view sql, const TParams* params, int rows, const Exception* error) {
  LineWriter line(line_, "ExecutarSQL");
  line.Key("sql").Text(sql);
  // The parameters come before the outcome, so a statement that failed still shows what it was run
  // with.
  line.Key("params").Params(params);
  line.Result("rows", error, [&] { line.Number(rows); });
  Line(line.End());
}

void HostCallLines::RefreshSQL(const TParams* params, int rows, const Exception* error) {
  // No SQL text is passed in, so the line holds just the parameters and the row count or error.
  LineWriter line(line_, "RefreshSQL");
  line.Key("params").Params(params);
  line.Result("rows", error, [&] { line.Number(rows); });
  Line(line.End());
}

void HostCallLines::DestruirSQL(bool empty) {
  LineWriter line(line_, "DestruirSQL");
  line.Key("empty").Boolean(empty);
  Line(line.End());
}

}  // namespace zrw::trace
