// The runtime's catalog, the modules' catalogs found beside it, and the filling in of messages' values.
#include "runtime/text/messages.h"

#include <mutex>
#include <set>
#include <string>

#include "host/messages.h"
#include "port/message_catalog.h"
#include "runtime/messages.h"

namespace zrw::runtime {
namespace {

constexpr const char* kDomain = "zrwruntime";

// The folder the host named and the domains bound to it: a module's domain is bound the first time
// one of its messages is raised, since the host knows no module's domain.
class Catalogs {
 public:
  void Use(const std::filesystem::path& localeFolder) {
    const std::lock_guard<std::mutex> lock(mutex_);
    folder_ = localeFolder;
    bound_.clear();
    Bind(kDomain);
  }

  const char* Translated(const char* domain, const char* english) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (!folder_.empty() && !bound_.contains(domain)) Bind(domain);
    }
    return port::TranslatedMessage(domain, english);
  }

 private:
  void Bind(const char* domain) {
    port::UseMessageCatalog(domain, folder_);
    bound_.insert(domain);
  }

  std::mutex mutex_;
  std::filesystem::path folder_;
  std::set<std::string, std::less<>> bound_;
};

Catalogs& TheCatalogs() {
  static Catalogs catalogs;
  return catalogs;
}

// `text` with each "{N}" replaced by the N-th of `values`.
std::string Filled(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string filled;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('{', at);
    const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) break;
    const std::string_view index = text.substr(open + 1, close - open - 1);
    const bool isValue = index.size() == 1 && index[0] >= '0' && index[0] < '0' + static_cast<int>(values.size());
    filled.append(text, at, open - at);
    if (isValue) {
      filled += values.begin()[index[0] - '0'];
    } else {
      filled.append(text, open, close - open + 1);
    }
    at = close + 1;
  }
  filled.append(text, at, std::string_view::npos);
  return filled;
}

}  // namespace

void UseRuntimeMessageCatalog(const std::filesystem::path& localeFolder) { TheCatalogs().Use(localeFolder); }

const char* Tr(const char* english) { return TheCatalogs().Translated(kDomain, english); }

std::string Say(const char* english, std::initializer_list<std::string_view> values) {
  return Filled(Tr(english), values);
}

}  // namespace zrw::runtime

std::string zMessage(const char* domain, const char* english, std::initializer_list<std::string_view> values) {
  return zrw::runtime::Filled(zrw::runtime::TheCatalogs().Translated(domain, english), values);
}
