// Date texts accepted and refused, and the month helpers.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "host/dates.h"
#include "host/exception.h"
#include "tests/support/case_name.h"

namespace {

struct DateCase {
  const char* text;
  TDateTime expected;
};
void PrintTo(const DateCase& c, std::ostream* out) { *out << c.text; }

class AcceptedDateText : public testing::TestWithParam<DateCase> {};

TEST_P(AcceptedDateText, ConvertsToTheDateTime) {
  EXPECT_EQ(VarToDateTime(Variant(GetParam().text)), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, AcceptedDateText,
    testing::Values(DateCase{"2024-03-15", EncodeDateTime(2024, 3, 15)},
                    DateCase{"2024-03-15 08:30", EncodeDateTime(2024, 3, 15, 8, 30)},
                    DateCase{"2024-03-15 08:30:45", EncodeDateTime(2024, 3, 15, 8, 30, 45)},
                    DateCase{"2024-03-15T08:30", EncodeDateTime(2024, 3, 15, 8, 30)},
                    DateCase{"2024-03-15T23:59:59", EncodeDateTime(2024, 3, 15, 23, 59, 59)},
                    DateCase{"2024-03-15 08:30:45.250", EncodeDateTime(2024, 3, 15, 8, 30, 45, 250)},
                    DateCase{"15/03/2024", EncodeDateTime(2024, 3, 15)},
                    DateCase{"15/03/2024 08:30", EncodeDateTime(2024, 3, 15, 8, 30)},
                    DateCase{"15/03/2024 08:30:45", EncodeDateTime(2024, 3, 15, 8, 30, 45)},
                    DateCase{"03/2024", EncodeDateTime(2024, 3, 1)},
                    DateCase{"2024-03", EncodeDateTime(2024, 3, 1)},
                    DateCase{"29/02/2024", EncodeDateTime(2024, 2, 29)}),
    [](const testing::TestParamInfo<DateCase>& info) { return zrw::tests::TextCaseName(info.param.text); });

class RefusedDateText : public testing::TestWithParam<const char*> {};

TEST_P(RefusedDateText, IsAnErrorNamingTheText) {
  const std::string text = GetParam();
  try {
    VarToDateTime(Variant(text));
    FAIL() << "no error for " << text;
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "'" + text + "' is not a valid date.");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RefusedDateText,
    testing::Values("", " ", "2024", "2024-3-15", "2024-13-01", "2023-02-29", "2024-04-31", "2024-03-15 ",
                    " 2024-03-15", "2024-03-15 24:00", "2024-03-15 08:60", "2024-03-15 8:30",
                    "2024-03-15x08:30", "15/03/2024T08:30", "3/2024", "15/3/2024", "00/2024", "13/2024",
                    "32/01/2024", "2024/03/15", "15-03-2024", "hoje", "2024-03-15 08:30:45.1234"),
    [](const testing::TestParamInfo<const char*>& info) { return zrw::tests::TextCaseName(info.param); });

TEST(VarToDateTime, NullAndNumbersAreNotDates) {
  EXPECT_THROW(VarToDateTime(Variant()), Exception);
  EXPECT_THROW(VarToDateTime(Variant(45000)), Exception);
  const TDateTime value = EncodeDateTime(2024, 1, 2, 3, 4, 5);
  EXPECT_EQ(VarToDateTime(Variant(value)), value);
}

TEST(MonthHelpers, BoundTheMonth) {
  const TDateTime value = EncodeDateTime(2024, 2, 17, 15, 20, 1, 7);
  EXPECT_EQ(StartOfTheMonth(value), EncodeDateTime(2024, 2, 1));
  EXPECT_EQ(EndOfTheMonth(value), EncodeDateTime(2024, 2, 29, 23, 59, 59, 999));
  EXPECT_EQ(StartOfTheNextMonth(value), EncodeDateTime(2024, 3, 1));
  EXPECT_EQ(StartOfTheNextMonth(EncodeDateTime(2024, 12, 31, 23, 0)), EncodeDateTime(2025, 1, 1));
  EXPECT_EQ(DateOf(value), EncodeDateTime(2024, 2, 17));
  EXPECT_EQ(EndOfTheMonth(EncodeDateTime(2023, 2, 1)), EncodeDateTime(2023, 2, 28, 23, 59, 59, 999));
}

TEST(EncodeDateTime, AnImpossibleDateIsAnError) {
  try {
    EncodeDateTime(2023, 2, 29);
    FAIL() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "'2023-02-29' is not a valid date.");
  }
}

TEST(FormatDateTime, AlwaysWritesTheTime) {
  EXPECT_EQ(FormatDateTime(EncodeDateTime(2024, 3, 1)), "2024-03-01 00:00:00");
  EXPECT_EQ(FormatDateTime(EncodeDateTime(2024, 3, 1, 9, 8, 7, 600)), "2024-03-01 09:08:07");
}

}  // namespace
