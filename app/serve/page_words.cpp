// The table of the pages' words.
#include "app/serve/page_words.h"

#include <array>
#include <utility>

#include "app/i18n/messages.h"

namespace zrw::app {
namespace {

// Gives the pages their words as JSON in one language. The table is fixed at compile time and
// holds English only; PageWords walks it at each call and passes each text through Tr, so threads
// with different languages get different words from the same table. Nothing is cached between
// calls, and they need no order. The count must match the entries: one entry more than 42 does not
// compile, one fewer leaves a pair of null pointers for PageWords to read.
constexpr std::array<std::pair<const char*, const char*>, 42> kWords{{
    // The language tag of the page itself.
    {"language", TrLater("en")},
    {"reports", TrLater("Reports")},
    {"reportsHint", TrLater("Choose a report, fill in its form and run it.")},
    {"recent", TrLater("Recent runs")},
    {"noRecent", TrLater("No run yet.")},
    {"back", TrLater("All reports")},
    {"run", TrLater("Run the report")},
    {"required", TrLater("required")},
    {"formRefused", TrLater("Some values are not accepted: correct the fields marked and run again.")},
    {"queued", TrLater("Waiting for a free place to run")},
    {"running", TrLater("Running")},
    {"done", TrLater("Done")},
    {"failed", TrLater("Failed")},
    {"stopped", TrLater("Stopped")},
    {"stop", TrLater("Stop the run")},
    {"rowsDone", TrLater("{0} of {1} rows")},
    {"timeLeft", TrLater("about {0} left")},
    {"seconds", TrLater("{0} s")},
    {"minutes", TrLater("{0} min")},
    {"pages", TrLater("{0} pages")},
    {"first", TrLater("First page")},
    {"previous", TrLater("Previous page")},
    {"next", TrLater("Next page")},
    {"last", TrLater("Last page")},
    {"page", TrLater("Page")},
    {"of", TrLater("of {0}")},
    {"go", TrLater("Go")},
    {"outline", TrLater("Outline")},
    {"search", TrLater("Search")},
    {"searchHint", TrLater("A name, a code, a figure…")},
    {"noHits", TrLater("No line holds it.")},
    {"hits", TrLater("{0} lines found")},
    {"zoom", TrLater("Zoom")},
    {"downloads", TrLater("Download")},
    {"print", TrLater("Print (PDF)")},
    {"reconciliation", TrLater("Figures checked against the database")},
    {"reconciliationTab", TrLater("Check")},
    {"open", TrLater("Open")},
    {"again", TrLater("Run again")},
    {"parameters", TrLater("Values")},
    {"noAccess", TrLater("This page needs the address zrw serve printed when it started: open that address again.")},
    {"lost", TrLater("The server does not answer: is zrw serve still running?")},
}};

}  // namespace

nlohmann::json PageWords() {
  nlohmann::json words = nlohmann::json::object();
  // Tr gets the text alone, without values, so a word such as "{0} of {1} rows" leaves here with
  // its placeholders unfilled. A key listed twice would keep its later text.
  for (const auto& [key, english] : kWords) words[key] = Tr(english);
  return words;
}

}  // namespace zrw::app
