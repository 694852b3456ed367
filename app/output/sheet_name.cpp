// Sheet names checked as a spreadsheet checks them; letter case folded with GLib.
#include "app/output/sheet_name.h"

#include <glib.h>

#include <algorithm>
#include <memory>

#include "app/i18n/messages.h"
#include "app/layout/template.h"
#include "app/layout/utf8.h"

namespace zrw::app {
namespace {

// Decides whether a text can name a sheet and whether two names clash. The checks run in a fixed
// order and the first to fail gives the message, so later checks can rely on earlier ones. The
// comparison with the reserved name and the one offered to callers share the same folding.
constexpr std::string_view kForbidden = "[]:*?/\\";
constexpr std::string_view kReserved = "History";

struct GFree {
  void operator()(gchar* text) const { g_free(text); }
};

// `name` in composed form, its letter case folded.
std::string Folded(std::string_view name) {
  const std::unique_ptr<gchar, GFree> composed(
      g_utf8_normalize(name.data(), static_cast<gssize>(name.size()), G_NORMALIZE_NFC));
  // GLib gives null for invalid UTF-8; such a name is then compared byte for byte, its case
  // unfolded.
  if (!composed) return std::string(name);
  const std::unique_ptr<gchar, GFree> folded(g_utf8_casefold(composed.get(), -1));
  return folded.get();
}

}  // namespace

std::size_t Utf16Units(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t at = 0; at < text.size();) {
    // A byte that begins no valid sequence has length 0; stepping by at least 1 keeps the loop
    // moving and counts that byte as one unit.
    const std::size_t length = std::max<std::size_t>(ValidSequenceLength(text.substr(at)), 1);
    units += length == 4 ? 2 : 1;
    at += length;
  }
  return units;
}

bool SameSheetName(std::string_view a, std::string_view b) { return Folded(a) == Folded(b); }

std::optional<std::string> SheetNameFault(std::string_view key, std::string_view name) {
  if (ShownText(name) != name) {
    return Say("'{}': a sheet name may hold no control character ('{}')", key, ShownText(name));
  }
  // Length is counted in code points here, so 20 emoji pass as 20 but are refused by the next
  // check as 40 units.
  if (name.empty() || CodePoints(name) > kSheetNameUnits || name.find_first_of(kForbidden) != name.npos) {
    return Say("'{}' must be a sheet name of 1 to {} characters without any of {}", key, kSheetNameUnits, kForbidden);
  }
  if (Utf16Units(name) > kSheetNameUnits) {
    return Say("'{}': the sheet name '{}' takes {} of the {} places a sheet name has (a character past U+FFFF "
               "takes two)",
               key, name, Utf16Units(name), kSheetNameUnits);
  }
  // front() and back() need a non-empty name, which the length check above has ensured.
  if (name.front() == '\'' || name.back() == '\'') {
    return Say("'{}': a sheet name may not begin or end with an apostrophe (\"{}\")", key, name);
  }
  if (SameSheetName(name, kReserved)) {
    return Say("'{}': a spreadsheet keeps the sheet name '{}' for itself; give the sheet another", key, name);
  }
  return std::nullopt;
}

}  // namespace zrw::app
