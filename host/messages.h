// A module's own messages (its errors) in the user's language, as the host's are: the module writes
// each in English and gives its translations in a gettext catalog of its own, which the host finds
// beside its own catalogs (<locale folder>/<language>/LC_MESSAGES/<domain>.mo). The language is that of
// the thread the module runs in, as the host chose it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "zrw_api.h"

// The translation of `english` in the catalog `domain` ("velmaro"), with each "{N}" replaced by the
// N-th of `values` (from 0), so that a translation may put them in an order of its own: for
// zMessage("velmaro", "Null value in the column {0}.", {"VALORSAL"}) under pt_BR, "Valor nulo na coluna
// VALORSAL.". Without a catalog for the language (a host that names no locale folder, Windows, the
// English of the C locale), `english` with its values. A "{N}" beyond `values` stays as written.
ZRW_API std::string zMessage(const char* domain, const char* english, std::initializer_list<std::string_view> values = {});
