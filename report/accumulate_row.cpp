// AccumulateRow: adds the row to the sums and distinct-employee counts of the five levels, saves its
// keys as `PreviousKeys` and sets the code-and-description parameters of its groups.
#include "host/field.h"
#include "report/decimal_text.h"
#include "report/velmaro_run.h"

namespace velmaro {

void VelmaroRun::SetCodeAndDescription(std::string_view name, std::string_view code,
                                       InputColumn description) {
  parameterText_.assign(code);
  parameterText_ += ' ';
  Field(description).AppendString(parameterText_);
  params_.SetValues(name, parameterText_);
}

void VelmaroRun::AccumulateRow() {
  // The detail line has read the fifteen amounts; AsFloat refuses a null salary naming its column, so
  // nothing is summed as if it were zero.
  run_.amounts.sums[kSalarySum] = Field(InputColumn::ValorSal).AsFloat();
  run_.totals.Add(run_.amounts.sums,
                  {run_.currentKeys.company, Field(InputColumn::CodigoFuncContr).AsInteger()},
                  run_.rowsVisited + 1);

  // The keys were read when this row became current.
  run_.previousKeys = run_.currentKeys;

  const GroupKeys& keys = run_.previousKeys;
  SetCodeAndDescription("pOrganograma", keys.orgUnit, InputColumn::DescrOrgan);
  SetCodeAndDescription("pCentroCusto", DecimalText(keys.costCentre).View(), InputColumn::DescrCentroCusto);
  SetCodeAndDescription("pEstab", DecimalText(keys.establishment).View(), InputColumn::NomeEstab);
  SetCodeAndDescription("pOutraEmpresa", DecimalText(keys.otherCompany).View(), InputColumn::NomeOutEmp);
  SetCodeAndDescription("pLocalCtb", DecimalText(keys.accountingLocation).View(), InputColumn::DescrLocalCtb);
}

}  // namespace velmaro
