// The client dataset: cursor, typed reads, ordering, Locate and bookmarks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "host/client_dataset.h"
#include "host/dataset.h"
#include "host/dates.h"
#include "host/exception.h"
#include "host/field.h"
#include "tests/runtime/error_of.h"

namespace {

using testing::ElementsAre;

struct FieldShape {
  const char* name;
  TFieldType type;
};

std::unique_ptr<TzClientDataSet> MakeDataSet(std::initializer_list<FieldShape> fields,
                                             std::initializer_list<std::vector<Variant>> rows) {
  auto dataset = std::make_unique<TzClientDataSet>();
  for (const FieldShape& field : fields) dataset->AddField(field.name, field.type);
  for (const std::vector<Variant>& row : rows) dataset->AppendRecord(row);
  dataset->First();
  return dataset;
}

// The texts of one field, row after row in the current order.
std::vector<std::string> Column(TzClientDataSet& dataset, std::string_view field) {
  std::vector<std::string> values;
  for (dataset.First(); !dataset.Eof(); dataset.Next())
    values.push_back(dataset.FieldByName(field).AsString());
  return values;
}

Decimal Dec(std::string_view text) { return Decimal::Parse(text); }

TEST(DataSetCursor, WalksTheRowsAndStaysOnTheLastAtTheEnd) {
  auto owned = MakeDataSet({{"N", TFieldType::ftInteger}}, {{1}, {2}});
  TzClientDataSet& dataset = *owned;
  EXPECT_EQ(dataset.RecordCount(), 2);
  EXPECT_FALSE(dataset.Eof());
  EXPECT_EQ(dataset.Fields(0).AsInteger(), 1);
  dataset.Next();
  EXPECT_FALSE(dataset.Eof());
  dataset.Next();
  EXPECT_TRUE(dataset.Eof());
  EXPECT_EQ(dataset.Fields(0).AsInteger(), 2);
  dataset.First();
  EXPECT_FALSE(dataset.Eof());
  EXPECT_EQ(dataset.Fields(0).AsInteger(), 1);
}

TEST(DataSetCursor, AnEmptyDataSetIsAtItsEnd) {
  auto owned = MakeDataSet({{"N", TFieldType::ftInteger}}, {});
  TzClientDataSet& dataset = *owned;
  EXPECT_TRUE(dataset.Eof());
  EXPECT_EQ(dataset.RecordCount(), 0);
  EXPECT_THROW(dataset.Fields(0).AsInteger(), Exception);
}

TEST(DataSetFields, FieldByNameIgnoresLetterCaseAndNamesAMissingColumn) {
  auto owned = MakeDataSet({{"CodigoEmpresa", TFieldType::ftInteger}, {"NomeFunc", TFieldType::ftString}},
                           {{7, "Ana"}});
  TzClientDataSet& dataset = *owned;
  EXPECT_EQ(dataset.FieldByName("CODIGOEMPRESA").AsInteger(), 7);
  EXPECT_EQ(dataset.FieldByName("nomefunc").AsString(), "Ana");
  EXPECT_EQ(dataset.FieldByName("NomeFunc").Index(), 1);
  EXPECT_EQ(&dataset.Fields(1), &dataset.FieldByName("NOMEFUNC"));
  EXPECT_EQ(ErrorOf([&] { dataset.FieldByName("CodigoEstab"); }), "Field 'CodigoEstab' not found.");
  EXPECT_THROW(dataset.Fields(2), Exception);
  EXPECT_THROW(dataset.Fields(-1), Exception);
  EXPECT_THROW(dataset.AddField("codigoempresa", TFieldType::ftString), Exception);
}

// A field of each kind (I, F, D, S and T: integer, float, decimal, text and date-time), a first row of
// `values` and a second row of nulls.
std::unique_ptr<TzClientDataSet> EveryKind(std::vector<Variant> values) {
  return MakeDataSet({{"I", TFieldType::ftInteger},
                      {"F", TFieldType::ftFloat},
                      {"D", TFieldType::ftBCD},
                      {"S", TFieldType::ftString},
                      {"T", TFieldType::ftDateTime}},
                     {std::move(values), std::vector<Variant>(5)});
}

TEST(DataSetFields, ReadEachKindAsItsValueAndText) {
  const TDateTime when = EncodeDateTime(2024, 3, 15, 10, 30);
  auto owned = EveryKind({-3, 2.5, Dec("10.25"), "x", when});
  TzClientDataSet& dataset = *owned;
  EXPECT_EQ(dataset.Fields(0).Value(), Variant(-3));
  EXPECT_EQ(dataset.Fields(1).Value(), Variant(2.5));
  EXPECT_EQ(dataset.Fields(2).Value(), Variant(Dec("10.25")));
  EXPECT_EQ(dataset.Fields(3).Value(), Variant("x"));
  EXPECT_EQ(dataset.Fields(4).Value(), Variant(when));
  EXPECT_DOUBLE_EQ(dataset.Fields(2).AsFloat(), 10.25);
  EXPECT_EQ(dataset.Fields(4).AsString(), "2024-03-15 10:30:00");
  EXPECT_EQ(dataset.Fields(2).DataType(), TFieldType::ftBCD);
  dataset.Next();
  for (int index = 0; index < dataset.FieldCount(); ++index) {
    EXPECT_TRUE(dataset.Fields(index).IsNull());
    EXPECT_TRUE(dataset.Fields(index).Value().IsNull());
    EXPECT_EQ(dataset.Fields(index).AsString(), "");
    EXPECT_EQ(dataset.Fields(index).AsInteger(), 0);  // a null key reads as 0
  }
}

// AppendString adds what AsString reads, for every kind and for nulls, after the text already there.
TEST(DataSetFields, AppendStringAddsTheTextAsStringReads) {
  auto owned = EveryKind(
      {-3, 2.5, Dec("10.25"), "descrição longa de centro de custo", EncodeDateTime(2024, 3, 15, 10, 30)});
  TzClientDataSet& dataset = *owned;
  for (int row = 0; row < 2; ++row, dataset.Next()) {
    for (int index = 0; index < dataset.FieldCount(); ++index) {
      std::string text = "12 ";
      dataset.Fields(index).AppendString(text);
      EXPECT_EQ(text, "12 " + dataset.Fields(index).AsString()) << "row " << row << ", field " << index;
    }
  }
}

TEST(DataSetFields, ANullReadAsANumberNamesTheColumn) {
  auto owned = MakeDataSet({{"VALORSAL", TFieldType::ftFloat}}, {{Variant()}});
  TzClientDataSet& dataset = *owned;
  EXPECT_EQ(ErrorOf([&] { dataset.Fields(0).AsFloat(); }), "Null value in the column VALORSAL.");
}

TEST(DataSetFields, IntegerReadsRefuseFractionsAndBadTextNamingTheColumn) {
  auto owned = MakeDataSet({{"F", TFieldType::ftFloat},
                            {"D", TFieldType::ftBCD},
                            {"S", TFieldType::ftString},
                            {"BIG", TFieldType::ftInteger},
                            {"T", TFieldType::ftDate}},
                           {{2.5, Dec("1.5"), "12,5", std::int64_t{1} << 40, EncodeDateTime(2024, 1, 1)},
                            {4.0, Dec("3"), "-12", -7, Variant()}});
  TzClientDataSet& dataset = *owned;
  EXPECT_EQ(ErrorOf([&] { dataset.FieldByName("F").AsInteger(); }),
            "Value '2.5' of the column F is not a whole number.");
  EXPECT_EQ(ErrorOf([&] { dataset.FieldByName("D").AsInteger(); }),
            "Value '1.5' of the column D is not a whole number.");
  EXPECT_EQ(ErrorOf([&] { dataset.FieldByName("S").AsInteger(); }),
            "Value '12,5' of the column S is not a whole number.");
  EXPECT_EQ(ErrorOf([&] { dataset.FieldByName("BIG").AsInteger(); }),
            "Value '1099511627776' of the column BIG does not fit in 32 bits.");
  EXPECT_THROW(dataset.FieldByName("T").AsInteger(), Exception);
  dataset.Next();
  EXPECT_EQ(dataset.FieldByName("F").AsInteger(), 4);
  EXPECT_EQ(dataset.FieldByName("D").AsInteger(), 3);
  EXPECT_EQ(dataset.FieldByName("S").AsInteger(), -12);
  EXPECT_EQ(dataset.FieldByName("BIG").AsInteger(), -7);
}

TEST(DataSetFields, TextReadAsANumberMustBeNumeric) {
  auto owned = MakeDataSet({{"S", TFieldType::ftString}}, {{"1,25"}, {"abc"}});
  TzClientDataSet& dataset = *owned;
  EXPECT_DOUBLE_EQ(dataset.Fields(0).AsFloat(), 1.25);
  dataset.Next();
  EXPECT_EQ(ErrorOf([&] { dataset.Fields(0).AsFloat(); }), "Value 'abc' is not numeric.");
}

TEST(DataSetBuilding, AValueOfAnotherKindIsRefusedAndNothingIsAppended) {
  auto owned = MakeDataSet({{"N", TFieldType::ftInteger}, {"S", TFieldType::ftString}}, {});
  TzClientDataSet& dataset = *owned;
  EXPECT_EQ(ErrorOf([&] {
              dataset.AppendRecord(std::vector<Variant>{"abc", "x"});
            }),
            "Value 'abc' does not fit the field N of type integer.");
  EXPECT_THROW(dataset.AppendRecord(std::vector<Variant>{1}), Exception);
  EXPECT_EQ(dataset.RecordCount(), 0);
  dataset.AppendRecord(std::vector<Variant>{1, 2});  // any value fits a text column as its text
  EXPECT_EQ(dataset.FieldByName("S").Value(), Variant("2"));
}

TEST(DataSetOrder, IsStableAscendingWithNullsFirst) {
  auto owned =
      MakeDataSet({{"K", TFieldType::ftInteger}, {"Tag", TFieldType::ftString}},
                  {{2, "a"}, {1, "b"}, {2, "c"}, {Variant(), "d"}, {1, "e"}, {-5, "f"}, {Variant(), "g"}});
  TzClientDataSet& dataset = *owned;
  while (!dataset.Eof()) dataset.Next();
  dataset.SetIndexFieldNames("k");
  EXPECT_FALSE(dataset.Eof());  // standing on the first row of the new order
  EXPECT_EQ(dataset.FieldByName("Tag").AsString(), "d");
  EXPECT_THAT(Column(dataset, "Tag"), ElementsAre("d", "g", "f", "b", "e", "a", "c"));
  EXPECT_EQ(dataset.IndexFieldNames(), "k");
}

TEST(DataSetOrder, ComparesTextByteWise) {
  auto owned = MakeDataSet({{"S", TFieldType::ftString}},
                           {{"b"}, {"B"}, {"a"}, {"Á"}, {"A"}, {""}, {Variant()}, {"ab"}, {"Z"}});
  TzClientDataSet& dataset = *owned;
  dataset.SetIndexFieldNames("S");
  EXPECT_THAT(Column(dataset, "S"), ElementsAre("", "", "A", "B", "Z", "a", "ab", "b", "Á"));
  dataset.First();
  EXPECT_TRUE(dataset.Fields(0).IsNull());  // null before the empty text
}

TEST(DataSetOrder, OrdersByEveryKindAndSeveralFields) {
  auto owned = MakeDataSet({{"D", TFieldType::ftDate},
                            {"V", TFieldType::ftBCD},
                            {"F", TFieldType::ftFloat},
                            {"Tag", TFieldType::ftString}},
                           {{EncodeDateTime(2024, 2, 1), Dec("1.5"), 0.5, "1"},
                            {EncodeDateTime(2024, 1, 1), Dec("-2"), 0.25, "2"},
                            {EncodeDateTime(2024, 2, 1), Dec("1.25"), -1.0, "3"},
                            {EncodeDateTime(2024, 2, 1), Dec("1.5"), -3.5, "4"},
                            {EncodeDateTime(2024, 1, 1), Dec("-2"), Variant(), "5"}});
  TzClientDataSet& dataset = *owned;
  dataset.SetIndexFieldNames("D;V;F");
  EXPECT_THAT(Column(dataset, "Tag"), ElementsAre("5", "2", "3", "4", "1"));
  dataset.SetIndexFieldNames(" F ; d ");
  EXPECT_THAT(Column(dataset, "Tag"), ElementsAre("5", "4", "3", "2", "1"));
}

TEST(DataSetOrder, AMissingFieldRaisesAndKeepsTheOrder) {
  auto owned = MakeDataSet({{"K", TFieldType::ftInteger}}, {{3}, {1}, {2}});
  TzClientDataSet& dataset = *owned;
  dataset.SetIndexFieldNames("K");
  EXPECT_EQ(ErrorOf([&] { dataset.SetIndexFieldNames("K;Nada"); }), "Field 'Nada' not found.");
  EXPECT_THAT(Column(dataset, "K"), ElementsAre("1", "2", "3"));
  EXPECT_EQ(dataset.IndexFieldNames(), "K");
}

TEST(DataSetOrder, AnEmptyListRestoresTheAppendedOrder) {
  auto owned = MakeDataSet({{"K", TFieldType::ftInteger}}, {{3}, {1}, {2}});
  TzClientDataSet& dataset = *owned;
  dataset.SetIndexFieldNames("K");
  dataset.SetIndexFieldNames("");
  EXPECT_THAT(Column(dataset, "K"), ElementsAre("3", "1", "2"));
}

// Rows are stored in the order last asked for; ties, bookmarks and rows appended later still follow the
// order of appending.
TEST(DataSetOrder, ASecondSortKeepsTiesInTheAppendedOrder) {
  auto owned =
      MakeDataSet({{"A", TFieldType::ftInteger}, {"B", TFieldType::ftString}, {"Tag", TFieldType::ftString}},
                  {{2, "x", "1"}, {1, "y", "2"}, {3, "x", "3"}, {1, "x", "4"}});
  TzClientDataSet& dataset = *owned;
  const TBookmark first = dataset.GetBookmark();
  dataset.SetIndexFieldNames("A");
  EXPECT_THAT(Column(dataset, "Tag"), ElementsAre("2", "4", "1", "3"));
  dataset.SetIndexFieldNames("B");
  EXPECT_THAT(Column(dataset, "Tag"), ElementsAre("1", "3", "4", "2"));
  dataset.AppendRecord(std::vector<Variant>{0, "x", "5"});
  dataset.SetIndexFieldNames("B;A");
  EXPECT_THAT(Column(dataset, "Tag"), ElementsAre("5", "4", "1", "3", "2"));
  EXPECT_THAT(Column(dataset, "B"), ElementsAre("x", "x", "x", "x", "y"));  // rows in a run share a text
  EXPECT_TRUE(dataset.GotoBookmark(first));
  EXPECT_EQ(dataset.FieldByName("Tag").AsString(), "1");
  dataset.SetIndexFieldNames("");
  EXPECT_THAT(Column(dataset, "Tag"), ElementsAre("1", "2", "3", "4", "5"));
}

// Orders two values of one column as the dataset must: null first, numbers by value (-0.0 with 0.0,
// NaN after every number), text byte-wise.
int ReferenceCompare(const Variant& left, const Variant& right) {
  if (left.IsNull() || right.IsNull())
    return static_cast<int>(right.IsNull()) - static_cast<int>(left.IsNull());
  switch (left.Type()) {
    case VariantType::Text: {
      const int order = left.AsText().compare(right.AsText());
      return (order > 0) - (order < 0);
    }
    case VariantType::Double: {
      const double a = left.AsDouble();
      const double b = right.AsDouble();
      if (std::isnan(a) || std::isnan(b))
        return static_cast<int>(std::isnan(a)) - static_cast<int>(std::isnan(b));
      return (a > b) - (a < b);
    }
    case VariantType::Decimal:
      return (left.AsDecimal().units > right.AsDecimal().units) -
             (left.AsDecimal().units < right.AsDecimal().units);
    case VariantType::DateTime:
      return (left.AsDateTime() > right.AsDateTime()) - (left.AsDateTime() < right.AsDateTime());
    default:
      return (left.AsInteger() > right.AsInteger()) - (left.AsInteger() < right.AsInteger());
  }
}

TEST(DataSetOrder, AgreesWithAStableSortOfTheValuesOnEveryKind) {
  std::mt19937_64 random(20261222);
  const std::vector<Variant> integers = {Variant(),
                                         std::numeric_limits<std::int64_t>::min(),
                                         std::numeric_limits<std::int64_t>::max(),
                                         -1,
                                         0,
                                         1,
                                         7,
                                         1 << 20,
                                         -(1 << 20)};
  const std::vector<Variant> doubles = {
      Variant(), -0.0, 0.0, 1.5, -1.5, std::nan(""), 1e300, -1e300, std::numeric_limits<double>::infinity(),
      5e-324};
  std::vector<Variant> texts(1);
  for (const char* text : {"", "a", "B", "ab", "Á", "á", "\x7f", "b", "aa"})
    texts.emplace_back(std::string(text));
  const std::vector<Variant> decimals = {Variant(), Decimal::Parse("-99999999999999.9999"),
                                         Decimal::Parse("0.0001"), Decimal::Parse("0"),
                                         Decimal::Parse("12.5")};
  const std::vector<Variant> dates = {
      Variant(), EncodeDateTime(1, 1, 1), EncodeDateTime(9999, 12, 31, 23, 59, 59),
      EncodeDateTime(1969, 12, 31, 23, 59, 59, 999), EncodeDateTime(1970, 1, 1)};
  const std::vector<std::pair<FieldShape, const std::vector<Variant>*>> columns = {
      {{"I", TFieldType::ftInteger}, &integers},
      {{"F", TFieldType::ftFloat}, &doubles},
      {{"S", TFieldType::ftString}, &texts},
      {{"D", TFieldType::ftBCD}, &decimals},
      {{"T", TFieldType::ftDateTime}, &dates}};
  TzClientDataSet dataset;
  for (const auto& [field, values] : columns) dataset.AddField(field.name, field.type);
  dataset.AddField("Seq", TFieldType::ftInteger);
  std::vector<std::vector<Variant>> rows;
  for (int seq = 0; seq < 3000; ++seq) {
    std::vector<Variant> row;
    for (const auto& [field, values] : columns) row.push_back((*values)[random() % values->size()]);
    row.emplace_back(seq);
    dataset.AppendRecord(row);
    rows.push_back(std::move(row));
  }
  for (const std::vector<int>& keys :
       std::vector<std::vector<int>>{{0}, {1}, {2}, {3}, {4}, {2, 0}, {1, 4, 3}, {4, 2, 1, 0}}) {
    std::string list;
    for (const int key : keys)
      list += (list.empty() ? "" : ";") + std::string(columns[static_cast<std::size_t>(key)].first.name);
    dataset.SetIndexFieldNames(list);
    std::vector<std::vector<Variant>> expected = rows;
    std::stable_sort(expected.begin(), expected.end(), [&keys](const auto& left, const auto& right) {
      for (const int key : keys) {
        if (const int order =
                ReferenceCompare(left[static_cast<std::size_t>(key)], right[static_cast<std::size_t>(key)])) {
          return order < 0;
        }
      }
      return false;
    });
    // Whole rows, so that every column (its nulls included) moves with its row.
    std::vector<std::string> expectedRows;
    for (const auto& row : expected) {
      std::string text;
      for (const Variant& value : row) text += (value.IsNull() ? "null" : value.ToString()) + "|";
      expectedRows.push_back(text);
    }
    std::vector<std::string> actualRows;
    for (dataset.First(); !dataset.Eof(); dataset.Next()) {
      std::string text;
      for (int field = 0; field < dataset.FieldCount(); ++field) {
        const Variant value = dataset.Fields(field).Value();
        text += (value.IsNull() ? "null" : value.ToString()) + "|";
      }
      actualRows.push_back(text);
    }
    EXPECT_EQ(actualRows, expectedRows) << list;
  }
}

class DataSetLocate : public testing::Test {
 protected:
  std::unique_ptr<TzClientDataSet> owned = MakeDataSet(
      {{"Emp", TFieldType::ftInteger}, {"Nome", TFieldType::ftString}, {"Seq", TFieldType::ftInteger}},
      {{2, "Ana", 1}, {1, "Bia", 2}, {2, "Ana", 3}, {1, "ana", 4}, {Variant(), "Ana", 5}, {1, "Bia", 6}});
  TzClientDataSet& dataset = *owned;

  bool Locate(std::string_view fields, std::vector<Variant> values) { return dataset.Locate(fields, values); }
  int Seq() { return dataset.FieldByName("Seq").AsInteger(); }
};

TEST_F(DataSetLocate, FindsTheFirstRowInTheCurrentOrder) {
  EXPECT_TRUE(Locate("Emp;Nome", {2, "Ana"}));
  EXPECT_EQ(Seq(), 1);
  dataset.SetIndexFieldNames("Emp;Nome");  // Seq 5, 2, 6, 4, 1, 3
  EXPECT_TRUE(Locate("Emp;Nome", {1, "Bia"}));
  EXPECT_EQ(Seq(), 2);
  EXPECT_TRUE(Locate("Nome", {"Ana"}));
  EXPECT_EQ(Seq(), 5);
}

TEST_F(DataSetLocate, AfterAResortFindsTheFirstOfTheNewOrder) {
  EXPECT_TRUE(Locate("Nome", {"Ana"}));
  EXPECT_EQ(Seq(), 1);
  dataset.SetIndexFieldNames("Emp");  // Seq 5, 2, 4, 6, 1, 3
  EXPECT_TRUE(Locate("Nome", {"Ana"}));
  EXPECT_EQ(Seq(), 5);
  dataset.SetIndexFieldNames("Seq");
  EXPECT_TRUE(Locate("Nome", {"Ana"}));
  EXPECT_EQ(Seq(), 1);
}

TEST_F(DataSetLocate, AMissLeavesTheCurrentRowAndEof) {
  EXPECT_TRUE(Locate("Nome", {"Bia"}));
  EXPECT_FALSE(Locate("Nome", {"BIA"}));  // letter case counts
  EXPECT_FALSE(Locate("Emp", {1.0}));     // a double is not the integer 1
  EXPECT_FALSE(Locate("Emp", {"1"}));
  EXPECT_EQ(Seq(), 2);
  EXPECT_FALSE(dataset.Eof());
  while (!dataset.Eof()) dataset.Next();
  EXPECT_FALSE(Locate("Emp", {9}));
  EXPECT_TRUE(dataset.Eof());
  EXPECT_TRUE(Locate("Emp", {1}));
  EXPECT_FALSE(dataset.Eof());
}

TEST_F(DataSetLocate, NullMatchesNull) {
  EXPECT_TRUE(Locate("Emp;Nome", {Variant(), "Ana"}));
  EXPECT_EQ(Seq(), 5);
}

TEST_F(DataSetLocate, NamesFieldsWithoutRegardToCaseAndChecksTheValues) {
  EXPECT_TRUE(Locate("EMP; nome", {1, "ana"}));
  EXPECT_EQ(Seq(), 4);
  EXPECT_EQ(ErrorOf([&] { Locate("Emp;Cargo", {1, 2}); }), "Field 'Cargo' not found.");
  EXPECT_THROW(Locate("Emp;Nome", {1}), Exception);
}

TEST_F(DataSetLocate, SeesRowsAppendedAfterAnEarlierLocate) {
  EXPECT_FALSE(Locate("Seq", {7}));
  dataset.AppendRecord(std::vector<Variant>{3, "Caio", 7});
  EXPECT_TRUE(Locate("Seq", {7}));
  EXPECT_EQ(dataset.FieldByName("Nome").AsString(), "Caio");
}

TEST(DataSetLocateKinds, MatchesDatesDecimalsAndDoublesExactly) {
  auto owned = MakeDataSet({{"D", TFieldType::ftDateTime},
                            {"V", TFieldType::ftBCD},
                            {"F", TFieldType::ftFloat},
                            {"Seq", TFieldType::ftInteger}},
                           {{EncodeDateTime(2024, 1, 1, 8), Dec("1.5"), 0.0, 1},
                            {EncodeDateTime(2024, 1, 1), Dec("1.5"), -0.0, 2}});
  TzClientDataSet& dataset = *owned;
  const std::vector<Variant> date{EncodeDateTime(2024, 1, 1)};
  EXPECT_TRUE(dataset.Locate("D", date));
  EXPECT_EQ(dataset.FieldByName("Seq").AsInteger(), 2);
  const std::vector<Variant> amount{Dec("1.50")};
  EXPECT_TRUE(dataset.Locate("V", amount));
  EXPECT_EQ(dataset.FieldByName("Seq").AsInteger(), 1);
  const std::vector<Variant> zero{-0.0};
  dataset.Next();
  EXPECT_TRUE(dataset.Locate("F", zero));  // -0.0 equals 0.0
  EXPECT_EQ(dataset.FieldByName("Seq").AsInteger(), 1);
}

TEST(DataSetBookmarks, ReachTheSameRowInAnyOrder) {
  auto owned = MakeDataSet({{"K", TFieldType::ftInteger}}, {{3}, {1}, {2}});
  TzClientDataSet& dataset = *owned;
  dataset.Next();
  const TBookmark one = dataset.GetBookmark();
  dataset.SetIndexFieldNames("K");
  while (!dataset.Eof()) dataset.Next();
  EXPECT_TRUE(dataset.GotoBookmark(one));
  EXPECT_FALSE(dataset.Eof());
  EXPECT_EQ(dataset.Fields(0).AsInteger(), 1);
  dataset.Next();
  EXPECT_EQ(dataset.Fields(0).AsInteger(), 2);  // moves on in the current order
  EXPECT_FALSE(dataset.GotoBookmark(3));
  EXPECT_FALSE(dataset.GotoBookmark(-1));
  EXPECT_EQ(dataset.Fields(0).AsInteger(), 2);
}

class OtherDataSet final : public TDataSet {
 public:
  void First() override {}
  void Next() override {}
  bool Eof() const override { return true; }
  int RecordCount() const override { return 0; }
  int FieldCount() const override { return 0; }
  TField& Fields(int) override { throw Exception("none"); }
  TField& FieldByName(std::string_view) override { throw Exception("none"); }
  bool Locate(std::string_view, std::span<const Variant>) override { return false; }
  TBookmark GetBookmark() const override { return -1; }
  bool GotoBookmark(TBookmark) override { return false; }
};

TEST(CDS, TakesAClientDataSetAndRefusesAnyOther) {
  TzClientDataSet client;
  TDataSet& asDataSet = client;
  EXPECT_EQ(&CDS(asDataSet), &client);
  OtherDataSet other;
  EXPECT_EQ(ErrorOf([&] { CDS(other); }), "The dataset is not a TzClientDataSet.");
  EXPECT_THROW(CDS(std::unique_ptr<TDataSet>(std::make_unique<OtherDataSet>())), Exception);
  EXPECT_NE(CDS(std::unique_ptr<TDataSet>(std::make_unique<TzClientDataSet>())), nullptr);
}

}  // namespace
