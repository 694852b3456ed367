// AccumulateRow: adds the row to the sums and distinct-employee counts of the five levels, saves its
// keys as `PreviousKeys` and sets the code-and-description parameters of its groups.
#include "host/field.h"
#include "report/velmaro_run.h"

namespace velmaro {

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
  GroupTexts& texts = groupTexts_;
  params_.SetValues("pOrganograma", texts.orgUnit.Of(keys.orgUnit, Field(InputColumn::DescrOrgan)));
  params_.SetValues("pCentroCusto", texts.costCentre.Of(keys.costCentre, Field(InputColumn::DescrCentroCusto)));
  params_.SetValues("pEstab", texts.establishment.Of(keys.establishment, Field(InputColumn::NomeEstab)));
  params_.SetValues("pOutraEmpresa", texts.otherCompany.Of(keys.otherCompany, Field(InputColumn::NomeOutEmp)));
  params_.SetValues("pLocalCtb",
                    texts.accountingLocation.Of(keys.accountingLocation, Field(InputColumn::DescrLocalCtb)));
}

}  // namespace velmaro
