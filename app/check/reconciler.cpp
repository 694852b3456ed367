// Comparing printed figures with the database's.
#include "app/check/reconciler.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/layout/amount_text.h"
#include "app/i18n/messages.h"
#include "host/payroll.h"

namespace zrw::app {
namespace {

// Matches printed groups with database groups by their joined key texts, compares the figures of
// each match and writes the outcome as text. Compare takes the database map by value and erases a
// group once a print has matched it, so what is left at the end was not printed. Equal tries the
// written form first and falls back on numbers: whole ones for counts, rounded units for amounts.
// Outcomes gather in the caller's ReconciliationResult, which WriteReconciliation turns into
// lines.
std::string GroupText(const Reconciliation& reconciliation, const std::vector<std::string>& keys) {
  std::vector<std::string> pairs;
  for (std::size_t i = 0; i < keys.size(); ++i) pairs.push_back(fmt::format("{}={}", reconciliation.keys[i], keys[i]));
  return fmt::format("{}", fmt::join(pairs, ", "));
}

// The whole text has to be the number: from_chars skips no blanks and stops at a separator, and
// the end check refuses what is left over. "12" gives 12, while "1.204", "12 " and an empty text
// give nothing.
std::optional<long long> WholeNumber(std::string_view text) {
  long long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return number;
}

std::optional<long long> DatabaseWholeNumber(const Variant& value) {
  if (value.IsNull()) return std::nullopt;
  const double number = value.ToDouble();
  constexpr double kPastLongLong = 9223372036854775808.0;  // 2^63
  // Checked before the cast, since converting a double outside the range of long long is
  // undefined. 2^63 itself is refused because the largest long long is 2^63 - 1, while -2^63 still
  // fits.
  if (!std::isfinite(number) || number != std::trunc(number) || number >= kPastLongLong || number < -kPastLongLong) {
    return std::nullopt;
  }
  return static_cast<long long>(number);
}

// The result is a view into the caller's text, not a copy: "  12,50 " gives "12,50", and a text of
// blanks alone gives an empty view.
std::string_view WithoutBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

bool Reconciler::Equal(const ReconciledField& field, const std::string& printed, const Variant& database) const {
  // The database's figure written as the page writes it is the printed figure, whatever the range of
  // its number (an amount past what a number read back holds is compared so, and only so).
  if (!database.IsNull() && WithoutBlanks(printed) == DatabaseText(field, database)) return true;
  if (field.kind == ReconciledKind::Count) {
    const auto count = WholeNumber(printed);
    // The printed side must be a number first: two empty optionals compare equal, so an unreadable
    // print would otherwise match a null aggregate.
    return count && count == DatabaseWholeNumber(database);
  }
  const auto amount = ReadAmountText(printed, amountFormat_);
  if (!amount || database.IsNull()) return false;
  // The database's figure is rounded to the decimals the print shows and compared in integers:
  // printed with 2 decimals, 1234.56 is 123456 units, and a database figure of 1234.561 rounds to
  // the same.
  return RoundToUnits(database.ToDouble(), amount->decimals) == amount->units;
}

std::string Reconciler::DatabaseText(const ReconciledField& field, const Variant& value) const {
  // Only for showing a difference: Equal tests for null before it asks for this text, so a printed
  // word cannot match a null by its spelling.
  if (value.IsNull()) return Tr("null");
  if (field.kind == ReconciledKind::Amount && !amountFormat_.empty()) return zFormatStr(amountFormat_, value.ToDouble());
  return value.ToString();
}

void Reconciler::Compare(const Reconciliation& reconciliation, const std::vector<PrintedFigures>& prints,
                         DatabaseFigures database, ReconciliationResult& result) const {
  for (const PrintedFigures& print : prints) {
    const auto group = database.find(GroupKey(print.keys));
    if (group == database.end()) {
      result.printedOnly.push_back({reconciliation.section, GroupText(reconciliation, print.keys)});
      continue;
    }
    ++result.prints;
    for (std::size_t i = 0; i < reconciliation.fields.size(); ++i) {
      const ReconciledField& field = reconciliation.fields[i];
      ++result.values;
      // Both value lists were filled in the order of reconciliation.fields, so one index serves
      // all three.
      if (Equal(field, print.values[i], group->second.values[i])) continue;
      result.differences.push_back({reconciliation.section, GroupText(reconciliation, print.keys), field.name,
                                    print.values[i], DatabaseText(field, group->second.values[i])});
    }
    // A group printed twice is a fault of its own: its second print finds no group left.
    database.erase(group);
  }
  // Told in the database's order of the keys, not the map's.
  std::vector<const DatabaseGroup*> unprinted;
  // Pointers to the map's own elements, valid because the map is not changed any more after the
  // loop above.
  for (const auto& [key, group] : database) unprinted.push_back(&group);
  std::sort(unprinted.begin(), unprinted.end(), [](const auto* a, const auto* b) { return a->row < b->row; });
  for (const DatabaseGroup* group : unprinted) {
    result.databaseOnly.push_back({reconciliation.section, GroupText(reconciliation, group->keys)});
  }
}

void WriteReconciliation(const ReconciliationResult& result, std::ostream& out) {
  if (result.AllEqual()) {
    out << Say("{} values in {} prints checked: all equal.", GroupedNumber(result.values),
               GroupedNumber(result.prints))
        << '\n';
    return;
  }
  out << Say("{} values in {} prints checked: {} differ; {} prints have no group in the database; {} groups "
             "of the database were not printed.",
             GroupedNumber(result.values), GroupedNumber(result.prints),
             GroupedNumber(static_cast<long long>(result.differences.size())),
             GroupedNumber(static_cast<long long>(result.printedOnly.size())),
             GroupedNumber(static_cast<long long>(result.databaseOnly.size())))
      << '\n';
  for (const FigureDifference& difference : result.differences) {
    out << Say("  section {}, {}: {} printed '{}', the database gives '{}'.", difference.section, difference.group,
               difference.field, difference.printed, difference.database)
        << '\n';
  }
  for (const UnmatchedGroup& group : result.printedOnly) {
    out << Say("  section {}, {}: printed, but the database has no such group.", group.section, group.group) << '\n';
  }
  for (const UnmatchedGroup& group : result.databaseOnly) {
    out << Say("  section {}, {}: in the database, but never printed.", group.section, group.group) << '\n';
  }
}

}  // namespace zrw::app
