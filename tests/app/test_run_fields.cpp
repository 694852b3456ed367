// The run's fields: totals added exactly from what each print showed, the run's moment and parameters.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <map>

#include "app/run/run_fields.h"

namespace zrw::app::testing {
namespace {

// The parameters as the module set them at the moment of each print.
class Printed : public FieldSource {
 public:
  std::string Text(const TemplateField& field) const override {
    const auto found = values.find(field.name);
    return found != values.end() ? found->second : std::string();
  }
  std::map<std::string, std::string> values;
};

ReportDefinition Definition() {
  ReportDefinition definition;
  definition.amountFormat = "TR(11,2);AR;ED;FSM,JD;MP(99.999.999.99Z,ZZ)";
  definition.reportFooter = Template::Parse("{total.13.T1} {total.13.F1} {run.date} {run.time} {run.parameters}");
  definition.parameters = {ParameterDeclaration{"pCompet", ParameterType::Month, {}, {}, "Competência", {}, false}};
  return definition;
}

TEST(RunFields, TotalsAddThePrintedAmountsExactlyAndCountsStayWhole) {
  setenv("TZ", "UTC", 1);
  tzset();
  const ReportDefinition definition = Definition();
  const ParameterValues parameters{{"pCompet", "11/2026"}, {"pTipo", "1"}};
  Printed printed;
  RunFields fields(printed, definition, parameters, std::chrono::system_clock::time_point(std::chrono::seconds(0)));
  // Ten prints of 0,10 add to 1,00 exactly, where adding doubles gives 0.9999999999999999.
  for (int print = 0; print < 10; ++print) {
    printed.values = {{"T1", "0,10"}, {"F1", "7"}};
    fields.Print(13);
    printed.values = {{"T1", "1.000.000,00"}, {"F1", "100"}};
    fields.Print(12);  // another section: not in the total
  }
  printed.values = {{"T1", "-1.234.567,89"}, {"F1", "3"}};
  fields.Print(13);
  EXPECT_EQ(definition.reportFooter->RenderLine(0, fields),
            "-1.234.566,89 73 01/01/1970 00:00 Competência: 11/2026; pTipo: 1");
}

TEST(RunFields, SourceDateEpochFixesTheMomentOfTheRun) {
  setenv("SOURCE_DATE_EPOCH", "1796212800", 1);
  EXPECT_EQ(std::chrono::system_clock::to_time_t(RunMoment()), 1796212800);
  unsetenv("SOURCE_DATE_EPOCH");
}

}  // namespace
}  // namespace zrw::app::testing
