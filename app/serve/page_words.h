// The words of the server's pages in the user's language: the page script asks for them once
// (GET /api/words) rather than carrying English of its own.
#pragma once

#include <nlohmann/json.hpp>

namespace zrw::app {

// Each word's key and its translation, in the language of the calling thread.
nlohmann::json PageWords();

}  // namespace zrw::app
