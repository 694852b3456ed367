// The plug-in base class: every virtual operation does nothing, and the base's version text is empty.
#include "host/zrw_base_dll.h"

TzrwBaseDll::TzrwBaseDll(TzrwReport& report) : report_(&report) {}
TzrwBaseDll::~TzrwBaseDll() = default;

void TzrwBaseDll::CriarListaSectionsParaZebrar() {}
void TzrwBaseDll::CriarListaSectionsTrocaCor() {}
void TzrwBaseDll::RepInterno(TzDMReport* /*report*/) {}
void TzrwBaseDll::ImprimirInterno() {}
void TzrwBaseDll::DoParamChange(TObject* /*sender*/, TzpqParamItem* /*param*/) {}
void TzrwBaseDll::DoParamEnter(TObject* /*sender*/, TzpqParamItem* /*param*/) {}
void TzrwBaseDll::DoParamExit(TObject* /*sender*/, TzpqParamItem* /*param*/) {}
void TzrwBaseDll::DoZebradoBeforeSection(TObject* /*object*/, int /*number*/) {}
void TzrwBaseDll::DepoisConfigurar(TWinControl* /*control*/) {}
void TzrwBaseDll::AntesConfigurar(TWinControl* /*control*/) {}

std::string TzrwBaseDll::Versao() { return {}; }

bool TzrwBaseDll::RepPrintSection(int section) { return report_->PrintSectionFor(section, SectionCaller::Plugin); }
