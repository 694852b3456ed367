// The runtime's messages as it raises them: each English text of the sources, translated through the
// runtime's catalog (runtime/messages.h) into the language of the thread that raises it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace zrw::runtime {

// The translation of `english` (itself when the catalog has none).
const char* Tr(const char* english);

// The translation of `english` with each "{N}" replaced by the N-th of `values` (from 0), so that a
// translation may put the values in an order of its own.
std::string Say(const char* english, std::initializer_list<std::string_view> values);

}  // namespace zrw::runtime
