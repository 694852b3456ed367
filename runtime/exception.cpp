// Minimal definitions so that dependants link while the runtime is filled in.
#include "host/dataset.h"
#include "host/dates.h"
#include "host/exception.h"
#include "host/params.h"
#include "host/payroll.h"
#include "host/sql.h"
#include "host/variant.h"
#include "host/zrw_base_dll.h"
#include "host/zrw_report.h"
#include "runtime/host_session.h"

namespace {
// Defines the members of the host interface: exceptions, decimals, variants, dates, datasets,
// parameters, queries and the report classes. Operations that end in Pending raise one common
// exception. Variant reads go straight to the held alternative, and section printing runs from the
// plug-in or the report through PrintSectionFor to the printer. The report and the plug-in base
// keep plain pointers to objects they do not own, so the printer must outlive the report and the
// report the plug-in.
[[noreturn]] void Pending() { throw Exception("Não implementado."); }
}  // namespace

// The message is moved into the exception, which owns it from then on.
Exception::Exception(std::string message) : message_(std::move(message)) {}
Exception::~Exception() = default;
// The pointer leads into message_, so it is good only while the exception object lives.
const char* Exception::what() const noexcept { return message_.c_str(); }

Decimal Decimal::Parse(std::string_view) { Pending(); }
// Scales to units of 1/10,000, so 3 becomes 30,000. The product must fit in 64 bits, which limits
// whole values to about 922 trillion either way.
Decimal Decimal::FromInteger(std::int64_t value) { return Decimal{value * kScale}; }
// The cast comes before the division to keep the fraction: 12,345 units give 1.2345, where integer
// division would give 1.
double Decimal::ToDouble() const noexcept { return static_cast<double>(units) / kScale; }
std::string Decimal::ToString() const { Pending(); }
// std::get converts nothing and throws std::bad_variant_access if another alternative is held.
// Callers look at Type() first; in the noexcept hash and equality functions of the sort order,
// such a throw would end the process.
std::int64_t Variant::AsInteger() const { return std::get<std::int64_t>(value_); }
double Variant::AsDouble() const { return std::get<double>(value_); }
Decimal Variant::AsDecimal() const { return std::get<Decimal>(value_); }
// Returns a reference into the variant, so it must not be used after the variant is destroyed or
// given another value.
const std::string& Variant::AsText() const { return std::get<std::string>(value_); }
TDateTime Variant::AsDateTime() const { return std::get<TDateTime>(value_); }
double Variant::ToDouble() const { Pending(); }
std::string Variant::ToString() const { Pending(); }
Variant operator+(const Variant&, const Variant&) { Pending(); }

TDateTime StartOfTheMonth(TDateTime) { Pending(); }
TDateTime EndOfTheMonth(TDateTime) { Pending(); }
TDateTime DateOf(TDateTime) { Pending(); }
TDateTime StartOfTheNextMonth(TDateTime) { Pending(); }
TDateTime VarToDateTime(const Variant&) { Pending(); }
TDateTime StrToDateTime(std::string_view) { Pending(); }
TDateTime EncodeDateTime(int, int, int, int, int, int, int) { Pending(); }
std::string FormatDateTime(TDateTime) { Pending(); }

std::string NomeEmpresa(int, bool) { Pending(); }
std::string zFormatStr(std::string_view, double) { Pending(); }

TField::~TField() = default;
TDataSet::~TDataSet() = default;
// The class is completed ahead of the constructor and destructor because make_unique and the
// deletion of impl_ both need its full definition.
class TzClientDataSet::Impl {};
TzClientDataSet::TzClientDataSet() : impl_(std::make_unique<Impl>()) {}
TzClientDataSet::~TzClientDataSet() = default;
TField& TzClientDataSet::AddField(std::string_view, TFieldType) { Pending(); }
void TzClientDataSet::AppendRecord(std::span<const Variant>) { Pending(); }
void TzClientDataSet::EmptyDataSet() { Pending(); }
void TzClientDataSet::First() { Pending(); }
void TzClientDataSet::Next() { Pending(); }
bool TzClientDataSet::Eof() const { Pending(); }
int TzClientDataSet::RecordCount() const { Pending(); }
int TzClientDataSet::FieldCount() const { Pending(); }
TField& TzClientDataSet::Fields(int) { Pending(); }
TField& TzClientDataSet::FieldByName(std::string_view) { Pending(); }
bool TzClientDataSet::Locate(std::string_view, std::span<const Variant>) { Pending(); }
TBookmark TzClientDataSet::GetBookmark() const { Pending(); }
bool TzClientDataSet::GotoBookmark(TBookmark) { Pending(); }
void TzClientDataSet::SetIndexFieldNames(std::string_view) { Pending(); }
const std::string& TzClientDataSet::IndexFieldNames() const { Pending(); }
TzClientDataSet& CDS(TDataSet&) { Pending(); }
std::unique_ptr<TzClientDataSet> CDS(std::unique_ptr<TDataSet>) { Pending(); }

TParam::TParam(std::string name, TFieldType dataType, TParamType paramType)
    : name_(std::move(name)), dataType_(dataType), paramType_(paramType) {}
void TParam::SetAsInteger(std::int32_t) { Pending(); }
void TParam::SetAsDate(TDateTime) { Pending(); }
void TParam::SetAsDateTime(TDateTime) { Pending(); }
void TParam::SetAsString(std::string) { Pending(); }
TParams::TParams() = default;
TParams::~TParams() = default;
TParam& TParams::CreateParam(TFieldType, std::string_view, TParamType) { Pending(); }
// Declared noexcept, so raising here would terminate the program; it answers zero instead.
int TParams::Count() const noexcept { return 0; }
TParam& TParams::Items(int) { Pending(); }
const TParam& TParams::Items(int) const { Pending(); }
// Null stands for a name that was not found, so callers must test the result before using it.
const TParam* TParams::FindParam(std::string_view) const { return nullptr; }

std::unique_ptr<TDataSet> ExecutarSQL(std::string_view, const TParams*, bool, bool, int, std::string_view,
                                      TzSQLConnection*, bool) { Pending(); }
void RefreshSQL(TzClientDataSet&, const TParams*, bool) { Pending(); }
// Takes the caller's own pointer by reference, so it is null afterwards, and a second call on it
// does nothing.
void DestruirSQL(std::unique_ptr<TzClientDataSet>& reference) { reference.reset(); }

class TzpqPowerParam::Impl {};
TzpqPowerParam::TzpqPowerParam() : impl_(std::make_unique<Impl>()) {}
TzpqPowerParam::~TzpqPowerParam() = default;
std::string TzpqPowerParam::GetValues(std::string_view) { Pending(); }
void TzpqPowerParam::SetValues(std::string_view, std::string_view) { Pending(); }
const std::string* TzpqPowerParam::Peek(std::string_view) const { return nullptr; }

ReportPrinter::~ReportPrinter() = default;
// Only the printer's address is kept; the report never deletes it.
TzrwReport::TzrwReport(TDataSet& rows, ReportPrinter& printer) : query_(rows), printer_(&printer) {}
TzrwReport::~TzrwReport() = default;
// The index is ignored: whichever number is asked for, the same query object comes back.
TzpqQuery& TzrwReport::GetQueries(int) { return query_; }
TzpqPowerParam& TzrwReport::GetParams() { return params_; }
// Marks the section as requested by the report itself. TzrwBaseDll::RepPrintSection takes the same
// route marked Plugin, so the printer can tell the two apart.
bool TzrwReport::RepPrintSection(int section) { return PrintSectionFor(section, SectionCaller::Report); }
bool TzrwReport::CSLShowProgress(int position, int count) { return printer_->ShowProgress(position, count); }
// Acts as a trigger and stores nothing: each true ends a page on the printer, and false has no
// effect.
void TzrwReport::SetCSLIsPageEnd(bool value) { if (value) printer_->PageEnd(); }
// Both callers of section printing meet here, and the printer's answer goes back to them
// unchanged.
bool TzrwReport::PrintSectionFor(int section, SectionCaller caller) { return printer_->PrintSection(section, caller); }
bool IsReportObject(const void*) noexcept { return false; }

TzrwBaseDll::TzrwBaseDll(TzrwReport& report) : report_(&report) {}
TzrwBaseDll::~TzrwBaseDll() = default;
// The hooks from here to AntesConfigurar are empty, so an override loses nothing by not calling
// the base.
void TzrwBaseDll::CriarListaSectionsParaZebrar() {}
void TzrwBaseDll::CriarListaSectionsTrocaCor() {}
void TzrwBaseDll::RepInterno(TzDMReport*) {}
void TzrwBaseDll::ImprimirInterno() {}
void TzrwBaseDll::DoParamChange(TObject*, TzpqParamItem*) {}
void TzrwBaseDll::DoParamEnter(TObject*, TzpqParamItem*) {}
void TzrwBaseDll::DoParamExit(TObject*, TzpqParamItem*) {}
void TzrwBaseDll::DoZebradoBeforeSection(TObject*, int) {}
void TzrwBaseDll::DepoisConfigurar(TWinControl*) {}
void TzrwBaseDll::AntesConfigurar(TWinControl*) {}
std::string TzrwBaseDll::Versao() { return {}; }
// Goes to PrintSectionFor rather than the report's own RepPrintSection, which would label the
// request as the report's.
bool TzrwBaseDll::RepPrintSection(int section) { return report_->PrintSectionFor(section, SectionCaller::Plugin); }

namespace zrw::runtime {
namespace {
// One pointer for the whole process, null until set. No lock guards it, so a change must not
// overlap a read on another thread.
HostCallObserver* observer = nullptr;
}
// Replaces the observer before it, and null removes it. Ownership stays with the caller, who must
// clear it before destroying the observer.
void SetHostCallObserver(HostCallObserver* value) noexcept { observer = value; }
HostCallObserver* CurrentHostCallObserver() noexcept { return observer; }
void OpenDefaultDatabase(const std::string&) { Pending(); }
void CloseDefaultDatabase() noexcept {}
bool HasDefaultDatabase() noexcept { return false; }
std::unique_ptr<TzClientDataSet> RunQuery(std::string_view, const TParams&) { Pending(); }
}  // namespace zrw::runtime
