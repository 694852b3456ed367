// The report's named parameters: texts by name in a hash map looked up by string_view, so reading or
// setting an existing name allocates nothing beyond the text itself.
#include <unordered_map>

#include "host/zrw_report.h"
#include "runtime/call_trace.h"

using namespace zrw::runtime;

namespace {

// Keeps named texts in a map owned by Impl. GetValues and SetValues check the name's length inside
// the work they hand to ReportedCall, whose second callable passes the result or the error on to
// the observer. Peek goes straight to the map, with neither the check nor the report.
constexpr std::size_t kMaxNameCharacters = 128;

// Both is_transparent here and std::equal_to<> in the map are required: without either, find would
// accept only a std::string.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
};

// UTF-8 characters: every byte that does not continue a character starts one.
std::size_t CharacterCount(std::string_view text) noexcept {
  std::size_t count = 0;
  for (const char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

void CheckName(std::string_view name) {
  // A name never has more characters than bytes, so counting is skipped up to 128 bytes. A name of
  // 100 two-byte letters has 200 bytes, is counted, and passes.
  if (name.size() > kMaxNameCharacters && CharacterCount(name) > kMaxNameCharacters) {
    throw Exception("Nome de parâmetro com mais de 128 caracteres: '" + std::string(name) + "'.");
  }
}

}  // namespace

class TzpqPowerParam::Impl {
 public:
  const std::string* Find(std::string_view name) const {
    const auto found = values_.find(name);
    return found == values_.end() ? nullptr : &found->second;
  }

  void Store(std::string_view name, std::string_view value) {
    if (const auto found = values_.find(name); found != values_.end()) {
      found->second.assign(value);
    } else {
      values_.emplace(std::string(name), std::string(value));
    }
  }

 private:
  std::unordered_map<std::string, std::string, NameHash, std::equal_to<>> values_;
};

TzpqPowerParam::TzpqPowerParam() : impl_(std::make_unique<Impl>()) {}
TzpqPowerParam::~TzpqPowerParam() = default;

std::string TzpqPowerParam::GetValues(std::string_view name) {
  return ReportedCall(
      [&] {
        CheckName(name);
        const std::string* value = impl_->Find(name);
        // An unknown name reads as empty text, just like a name stored with an empty value; Peek
        // tells the two apart by its null.
        return value != nullptr ? *value : std::string();
      },
      [&](HostCallObserver& observer, const std::string* value, const Exception* error) {
        observer.GetValues(name, value != nullptr ? std::string_view(*value) : std::string_view(), error);
      });
}

void TzpqPowerParam::SetValues(std::string_view name, std::string_view value) {
  ReportedCall(
      [&] {
        CheckName(name);
        impl_->Store(name, value);
      },
      [&](HostCallObserver& observer, const Exception* error) { observer.SetValues(name, value, error); });
}

const std::string* TzpqPowerParam::Peek(std::string_view name) const { return impl_->Find(name); }
