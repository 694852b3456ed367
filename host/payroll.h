// Payroll functions of the host. The host's unit also gives its modules the amount formatting
// (format.h), so it is included here.
#pragma once

#include <string>

#include "format.h"
#include "zrw_api.h"

// The name of the company `code`, from the table Empresa (CodigoEmpresa, NomeEmpresa) of the default
// connection. A code it lacks raises "Empresa <code> não cadastrada.". `fullName` is the host's
// choice of name form; this runtime has one.
ZRW_API std::string NomeEmpresa(int code, bool fullName);
