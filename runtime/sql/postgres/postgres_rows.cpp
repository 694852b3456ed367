// Decoding PostgreSQL's binary cell formats into the runtime's columns, row by row.
#include "runtime/sql/postgres/postgres_rows.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "host/exception.h"
#include "host/field.h"
#include "runtime/date_text.h"
#include "runtime/postgres_session.h"
#include "runtime/sql/postgres/postgres_types.h"
#include "runtime/text/number_text.h"
#include "runtime/text/messages.h"

namespace zrw::runtime {
namespace {

// PostgreSQL counts days and microseconds from 2000-01-01; the runtime milliseconds from 1970-01-01.
constexpr std::int64_t kEpochDays = 10'957;
constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

// Numeric's sign word and base.
constexpr std::uint16_t kNumericNegative = 0x4000;
// These three words stand where a sign would, for values without digits; Units gives nothing for
// them and Text writes their names.
constexpr std::uint16_t kNumericNaN = 0xC000;
constexpr std::uint16_t kNumericInfinity = 0xD000;
constexpr std::uint16_t kNumericMinusInfinity = 0xF000;
// One stored digit covers four decimal places, as a unit of 1/10,000 does, so moving by one digit
// is one multiplication in Units.
constexpr std::int64_t kNumericBase = 10'000;

// The bytes gather in an unsigned value, so no shift meets a sign bit, and the last cast brings
// the sign back: FF FE becomes 0xFFFE, which is -2 as a 16-bit integer. Reading byte by byte also
// asks no alignment of the cell.
template <class Integer>
Integer ReadBigEndian(const char* bytes) {
  using Unsigned = std::make_unsigned_t<Integer>;
  Unsigned value = 0;
  for (std::size_t i = 0; i < sizeof(Integer); ++i)
    value = static_cast<Unsigned>((value << 8) | static_cast<unsigned char>(bytes[i]));
  return static_cast<Integer>(value);
}

// A type listed here needs its decoding in CellDecoder::Append too, whose default case takes the
// bytes as text. ftUnknown is the answer that HoldsEveryType and Start refuse.
TFieldType FieldTypeOf(Oid type) {
  switch (type) {
    case kBool:
    case kInt2:
    case kInt4:
    case kInt8: return TFieldType::ftInteger;
    case kFloat4:
    case kFloat8: return TFieldType::ftFloat;
    case kNumeric: return TFieldType::ftBCD;
    case kChar:
    case kName:
    case kText:
    case kUnknown:
    case kBpchar:
    case kVarchar: return TFieldType::ftString;
    case kDate: return TFieldType::ftDate;
    case kTimestamp:
    case kTimestamptz: return TFieldType::ftDateTime;
    default: return TFieldType::ftUnknown;
  }
}

// A numeric cell: its header and base-10,000 digits, the first of weight `weight`.
struct Numeric {
  std::int16_t count = 0;
  std::int16_t weight = 0;
  std::uint16_t sign = 0;
  std::uint16_t scale = 0;
  const char* digits = nullptr;

  // Zero for a position not stored, since zero digits at either end may be left out: 10000 can
  // come as the single digit 1 of weight 1, and Digit(1) then supplies the last four zeros.
  std::int64_t Digit(int index) const {
    return index >= 0 && index < count ? ReadBigEndian<std::int16_t>(digits + 2 * index) : 0;
  }

  // The value in units of 1/10,000, when it fits a decimal exactly.
  std::optional<std::int64_t> Units() const {
    if (sign != 0 && sign != kNumericNegative) return std::nullopt;
    std::uint64_t units = 0;
    int lastPower = 0;
    for (int index = 0; index < count; ++index) {
      // The digit of weight 0 counts whole numbers, each worth 10,000 units, hence the 1. For 12.5
      // the digits 12 and 5000 have powers 1 and 0 and give 12 * 10,000 + 5000 = 125,000 units.
      const int power = weight - index + 1;  // of the digit in units
      const auto digit = static_cast<std::uint64_t>(Digit(index));
      if (power < 0) {
        // A digit below 1/10,000 may be dropped only when it is zero; any other would be lost, so
        // the value counts as not fitting.
        if (digit != 0) return std::nullopt;
        continue;
      }
      // Tested before multiplying, so that the product can neither pass the limit nor wrap around.
      if (units > (kMaxDecimalUnits - digit) / kNumericBase) return std::nullopt;
      units = units * kNumericBase + digit;
      lastPower = power;
    }
    // Makes up for the whole digits left out at the end: 20000 comes as the digit 2 of weight 1,
    // so lastPower is 2 and two multiplications give 200,000,000 units. A zero needs none,
    // whatever its weight.
    for (; units != 0 && lastPower > 0; --lastPower) {
      if (units > kMaxDecimalUnits / kNumericBase) return std::nullopt;
      units *= kNumericBase;
    }
    const auto value = static_cast<std::int64_t>(units);
    return sign == kNumericNegative ? -value : value;
  }

  // The number as the server writes it, for messages.
  std::string Text() const {
    if (sign == kNumericNaN) return "NaN";
    if (sign == kNumericInfinity) return "Infinity";
    if (sign == kNumericMinusInfinity) return "-Infinity";
    std::string text = sign == kNumericNegative ? "-" : "";
    // A negative weight means no digit before the point, and the loop below then adds nothing.
    if (weight < 0) text += '0';
    for (int index = 0; index <= weight; ++index) {
      const std::string digit = std::to_string(Digit(index));
      // Each digit after the first stands for four decimal places and keeps its leading zeros: 1
      // and 5 make 10005, not 15.
      text += index == 0 ? digit : std::string(4 - digit.size(), '0') + digit;
    }
    if (scale == 0) return text;
    std::string fraction;
    // The index starts below zero when the weight is under -1, and Digit gives zeros there. For
    // 0.00001 (weight -2, digit 1000, scale 5) the groups 0000 and 1000 are cut to 00001.
    for (int index = weight + 1; fraction.size() < scale; ++index) {
      const std::string digit = std::to_string(Digit(index));
      fraction += std::string(4 - digit.size(), '0') + digit;
    }
    return text + "." + fraction.substr(0, scale);
  }
};

// A date (and time) of any year the server holds, in milliseconds from 1970-01-01, as the server writes
// it: days to the civil calendar in 64 bits (the standard library's years end at 32767), "BC" before
// year 1.
std::string ServerDateText(std::int64_t milliseconds, bool withTime) {
  // Rounds down rather than towards zero, so the time of day is not negative: -1 ms is day -1 with
  // 86,399,999 ms.
  const std::int64_t days = milliseconds / kMillisecondsPerDay - (milliseconds % kMillisecondsPerDay < 0 ? 1 : 0);
  const std::int64_t time = milliseconds - days * kMillisecondsPerDay;
  // Counts from 1 March of year 0, so that a leap day falls at the end of its counted year. Day 0
  // is traced below: shifted is 719,468, era 4 and dayOfEra 135,080.
  const std::int64_t shifted = days + 719'468;
  // An era is 400 years, or 146,097 days; the subtraction makes the division round down for days
  // before year 0.
  const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146'096) / 146'097;
  const std::int64_t dayOfEra = shifted - era * 146'097;
  // Takes out the leap days before dividing by 365. Day 0 gives (135,080 - 92 + 3 - 0) / 365 =
  // 369, and its dayOfYear is 306.
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1'460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Five months from March hold 153 days, which gives the month without a table: day 306 is month
  // 10 from March, day 1.
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const std::int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
  const std::int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  // January and February close the year counted from March, so they belong to the next civil year:
  // 369 + 4 * 400 + 1 = 1970.
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  const auto padded = [](std::int64_t value, std::size_t width) {
    const std::string digits = std::to_string(value);
    return std::string(digits.size() < width ? width - digits.size() : 0, '0') + digits;
  };
  const std::int64_t seconds = time / 1000;
  // There is no year 0 in the text: year 0 is written as 1 BC, and -43 as 44 BC.
  std::string text = padded(year >= 1 ? year : 1 - year, 4) + "-" + padded(month, 2) + "-" + padded(day, 2);
  if (withTime) text += " " + padded(seconds / 3600, 2) + ":" + padded(seconds / 60 % 60, 2) + ":" + padded(seconds % 60, 2);
  return year >= 1 ? text : text + " BC";
}

// Decodes the cells of one column into it.
class CellDecoder {
 public:
  CellDecoder(Column& column, Oid type) : column_(&column), type_(type) {}

  // The type's Oid, not the column's field type, picks the decoding, because smallint, integer and
  // bigint share a field type but differ in width. A null must go to AppendNull instead.
  void Append(const char* bytes, int length) {
    switch (type_) {
      case kBool: return column_->AppendInteger(*Sized(bytes, length, 1) != 0 ? 1 : 0);
      case kInt2: return column_->AppendInteger(ReadBigEndian<std::int16_t>(Sized(bytes, length, 2)));
      case kInt4: return column_->AppendInteger(ReadBigEndian<std::int32_t>(Sized(bytes, length, 4)));
      case kInt8: return column_->AppendInteger(ReadBigEndian<std::int64_t>(Sized(bytes, length, 8)));
      case kFloat4:
        // The bits are read as an integer and then taken as a float, and widening to double
        // changes no finite value.
        return column_->AppendDouble(std::bit_cast<float>(ReadBigEndian<std::uint32_t>(Sized(bytes, length, 4))));
      case kFloat8:
        return column_->AppendDouble(std::bit_cast<double>(ReadBigEndian<std::uint64_t>(Sized(bytes, length, 8))));
      case kNumeric: return AppendNumeric(bytes, length);
      case kDate: return AppendDate(bytes, length);
      case kTimestamp:
      case kTimestamptz: return AppendTimestamp(bytes, length);
      default: return column_->AppendText(std::string_view(bytes, static_cast<std::size_t>(length)));
    }
  }
  void AppendNull() { column_->AppendNull(); }

 private:
  // The cell's bytes when they are `size` long, as the type's binary form is; another length is a fault
  // of the server's answer.
  const char* Sized(const char* bytes, int length, int size) const {
    if (length != size) {
      throw Exception(Say("The PostgreSQL server sent {0} bytes for the field {1}, which should be {2}.",
                          {std::to_string(length), column_->Name(), std::to_string(size)}));
    }
    return bytes;
  }

  [[noreturn]] void RaiseMismatch(std::string_view text) const {
    throw Exception(Say("Value '{0}' does not fit the field {1} of type {2}.",
                        {text, column_->Name(), FieldTypeName(column_->Type())}));
  }

  void AppendNumeric(const char* bytes, int length) {
    // The header is four 16-bit words. Sized serves here only to raise, since the lengths are
    // known to differ.
    if (length < 8) Sized(bytes, length, 8);
    const Numeric numeric{ReadBigEndian<std::int16_t>(bytes), ReadBigEndian<std::int16_t>(bytes + 2),
                          ReadBigEndian<std::uint16_t>(bytes + 4), ReadBigEndian<std::uint16_t>(bytes + 6), bytes + 8};
    // The digits must fill the cell exactly, or Digit could read past it: two digits make 12
    // bytes. A negative count asks for fewer than 8 bytes, which the length has already passed, so
    // Sized raises then too.
    if (numeric.count < 0 || length != 8 + 2 * numeric.count) Sized(bytes, length, 8 + 2 * numeric.count);
    const auto units = numeric.Units();
    // No units means NaN, an infinity, too many whole digits, or decimal places beyond the fourth
    // that are not zero.
    if (!units) RaiseMismatch(numeric.Text());
    column_->AppendInteger(*units);
  }

  void AppendDate(const char* bytes, int length) {
    const auto days = ReadBigEndian<std::int32_t>(Sized(bytes, length, 4));
    // The two extreme values stand for the infinities and must be caught before the arithmetic
    // takes them for days.
    if (days == std::numeric_limits<std::int32_t>::max()) RaiseMismatch("infinity");
    if (days == std::numeric_limits<std::int32_t>::min()) RaiseMismatch("-infinity");
    // kEpochDays makes the sum 64 bits wide, so no day count overflows it. Day 0 becomes
    // 946,684,800,000, which is 2000-01-01.
    AppendInstant((days + kEpochDays) * kMillisecondsPerDay, false);
  }

  void AppendTimestamp(const char* bytes, int length) {
    const auto micro = ReadBigEndian<std::int64_t>(Sized(bytes, length, 8));
    if (micro == std::numeric_limits<std::int64_t>::max()) RaiseMismatch("infinity");
    if (micro == std::numeric_limits<std::int64_t>::min()) RaiseMismatch("-infinity");
    // Rounds towards the past: -1 microsecond becomes -1 ms, or 1999-12-31 23:59:59.999, where
    // plain division would give 2000-01-01.
    const std::int64_t milli = micro / 1000 - (micro % 1000 < 0 ? 1 : 0);
    AppendInstant(milli + kEpochDays * kMillisecondsPerDay, true);
  }

  // The server's dates reach far beyond the runtime's years 1 to 9999, which a SQLite text holds too.
  void AppendInstant(std::int64_t milliseconds, bool withTime) {
    static const std::int64_t first = MakeDateTime({1, 1, 1})->time_since_epoch().count();
    // The midnight after the last day, itself excluded, so every time on 9999-12-31 still fits.
    static const std::int64_t end = MakeDateTime({9999, 12, 31})->time_since_epoch().count() + kMillisecondsPerDay;
    if (milliseconds < first || milliseconds >= end) RaiseMismatch(ServerDateText(milliseconds, withTime));
    column_->AppendInteger(milliseconds);
  }

  // Not owned: it points into the loader's table, so a decoder is made for one cell and then
  // dropped.
  Column* column_;
  Oid type_;
};

// The server's name of a type, for the message about a column of that type.
std::string TypeName(const PostgresConnection& connection, Oid type) {
  const std::string number = std::to_string(type);
  const char* const values[] = {number.c_str()};
  const PostgresResult result = Exchange(connection, [&values](pg_conn* handle) {
    return PQsendQueryParams(handle, "SELECT format_type($1::oid, NULL)", 1, nullptr, values, nullptr, nullptr, 0);
  });
  if (PQresultStatus(result.get()) != PGRES_TUPLES_OK || PQntuples(result.get()) != 1) return Say("with code {0}", {number});
  return PQgetvalue(result.get(), 0, 0);
}

// The header a binary COPY's data opens with, before its flags and the length of its extension.
constexpr std::string_view kCopySignature{"PGCOPY\n\377\r\n\0", 11};

[[noreturn]] void RaiseNotRows(std::size_t columns) {
  throw Exception(Say("The PostgreSQL server sent data that are not rows of the query's {0} columns.", {std::to_string(columns)}));
}

}  // namespace

// Looks only at the result and sends nothing, so it can be asked while a statement is still under
// way.
bool PostgresRowLoader::HoldsEveryType(const PGresult* result) {
  for (int field = 0; field < PQnfields(result); ++field) {
    if (FieldTypeOf(PQftype(result, field)) == TFieldType::ftUnknown) return false;
  }
  return true;
}

void PostgresRowLoader::Start(const PGresult* result) {
  if (started_) return;
  started_ = true;
  const int count = PQnfields(result);
  table_.columns.reserve(static_cast<std::size_t>(count));
  for (int field = 0; field < count; ++field) {
    const Oid type = PQftype(result, field);
    const TFieldType fieldType = FieldTypeOf(type);
    if (fieldType == TFieldType::ftUnknown) {
      throw Exception(Say("The field {0} is of type {1}, which the runtime does not keep; convert it in the query "
                          "(to text, for example).",
                          {PQfname(result, field), TypeName(connection_, type)}));
    }
    table_.columns.emplace_back(PQfname(result, field), fieldType);
    // Kept in step with table_.columns: the same index gives a column and the type its cells are
    // decoded by.
    types_.push_back(type);
  }
}

void PostgresRowLoader::Append(const PGresult* result) {
  // Called even for a result without rows, so an empty query still gives a table with its columns.
  Start(result);
  // Row by row, as the result keeps its cells.
  const int rows = PQntuples(result);
  const int fields = static_cast<int>(types_.size());
  for (int row = 0; row < rows; ++row) {
    for (int field = 0; field < fields; ++field) {
      CellDecoder cell(table_.columns[static_cast<std::size_t>(field)], types_[static_cast<std::size_t>(field)]);
      // Asked first because libpq returns an empty string for a null cell, which would pass for
      // empty text.
      if (PQgetisnull(result, row, field)) {
        cell.AppendNull();
      } else {
        cell.Append(PQgetvalue(result, row, field), PQgetlength(result, row, field));
      }
    }
  }
}

void PostgresRowLoader::AppendCopyData(std::string_view message) {
  const std::size_t fields = types_.size();
  const char* at = message.data();
  const char* const end = at + message.size();
  // Every read of the message goes through here: it checks that enough bytes are left, then moves
  // past them. A row cut short by the message's end therefore raises.
  const auto take = [&](std::size_t size) {
    if (static_cast<std::size_t>(end - at) < size) RaiseNotRows(fields);
    const char* const taken = at;
    at += size;
    return taken;
  };
  if (!copyHeaderRead_) {
    if (std::string_view(take(kCopySignature.size()), kCopySignature.size()) != kCopySignature) RaiseNotRows(fields);
    take(4);  // flags: none that matter to rows without OIDs
    // The inner take reads the extension's length and the outer one skips that many bytes; with no
    // extension the header is 19 bytes long.
    take(static_cast<std::size_t>(ReadBigEndian<std::uint32_t>(take(4))));
    copyHeaderRead_ = true;
  }
  // A message may hold the header alone, and the loop then adds no row.
  while (at < end) {
    const auto count = ReadBigEndian<std::int16_t>(take(2));
    if (count == -1) return;  // the trailer
    // A row must bring one cell for each column, or the columns would end up with different
    // lengths.
    if (count < 0 || static_cast<std::size_t>(count) != fields) RaiseNotRows(fields);
    for (std::size_t field = 0; field < fields; ++field) {
      CellDecoder cell(table_.columns[field], types_[field]);
      const auto length = ReadBigEndian<std::int32_t>(take(4));
      // A null has a length of -1 and no bytes after it, while a length of 0 is an empty value.
      if (length < 0) {
        cell.AppendNull();
      } else {
        cell.Append(take(static_cast<std::size_t>(length)), length);
      }
    }
  }
}

}  // namespace zrw::runtime
