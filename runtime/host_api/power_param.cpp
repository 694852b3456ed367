// The report's named parameters: texts by name in an open-addressing table looked up by string_view,
// so reading or setting an existing name allocates nothing beyond the text itself. A run sets some
// thirty parameters per row, so a lookup is a short hash, a mask and one comparison.
#include "host/power_param.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "port/compiler.h"
#include "runtime/host_api/call_trace.h"
#include "runtime/text/hash.h"
#include "runtime/text/messages.h"

using namespace zrw::runtime;

namespace {

constexpr std::size_t kMaxNameCharacters = 128;

// Names and most values are a few bytes long: they are compared and copied here as one or two
// fixed-size words (overlapping when the length is no multiple of the word), without a library call.
template <std::size_t kBytes>
std::uint64_t Word(const char* bytes) noexcept {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, kBytes);
  return word;
}

ZRW_ALWAYS_INLINE bool SameBytes(const char* left, const char* right, std::size_t size) noexcept {
  if (size >= 8) {
    for (std::size_t at = 0; at + 8 < size; at += 8) {
      if (Word<8>(left + at) != Word<8>(right + at)) return false;
    }
    return Word<8>(left + size - 8) == Word<8>(right + size - 8);
  }
  if (size >= 4) return Word<4>(left) == Word<4>(right) && Word<4>(left + size - 4) == Word<4>(right + size - 4);
  if (size >= 2) return Word<2>(left) == Word<2>(right) && left[size - 1] == right[size - 1];
  return size == 0 || left[0] == right[0];
}

template <std::size_t kBytes>
void PutWord(char* bytes, std::uint64_t word) noexcept {
  std::memcpy(bytes, &word, kBytes);
}

// Copies `size` bytes, which may overlap; texts of up to 16 bytes as words, all loaded before any store.
ZRW_ALWAYS_INLINE void MoveBytes(char* to, const char* from, std::size_t size) noexcept {
  if (size > 16) {
    std::memmove(to, from, size);
  } else if (size >= 8) {
    const std::uint64_t head = Word<8>(from);
    const std::uint64_t tail = Word<8>(from + size - 8);
    PutWord<8>(to, head);
    PutWord<8>(to + size - 8, tail);
  } else if (size >= 4) {
    const std::uint64_t head = Word<4>(from);
    const std::uint64_t tail = Word<4>(from + size - 4);
    PutWord<4>(to, head);
    PutWord<4>(to + size - 4, tail);
  } else if (size != 0) {
    std::memmove(to, from, size);
  }
}

ZRW_ALWAYS_INLINE bool SameName(const std::string& stored, std::string_view name) noexcept {
  return stored.size() == name.size() && SameBytes(stored.data(), name.data(), name.size());
}

// UTF-8 characters: every byte that does not continue a character starts one.
std::size_t CharacterCount(std::string_view text) noexcept {
  std::size_t count = 0;
  for (const char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

ZRW_NOINLINE void CheckLongName(std::string_view name) {
  if (CharacterCount(name) > kMaxNameCharacters) {
    throw Exception(Say("Parameter name longer than 128 characters: '{0}'.", {name}));
  }
}

// Names of at most 128 bytes pass without counting their characters.
void CheckName(std::string_view name) {
  if (name.size() > kMaxNameCharacters) [[unlikely]] CheckLongName(name);
}

}  // namespace

class TzpqPowerParam::Impl {
 public:
  Impl() : slots_(kFirstSlotCount, nullptr) {}

  const std::string* Find(std::string_view name) const {
    const Entry* entry = EntryOf(name);
    return entry == nullptr ? nullptr : &entry->value;
  }

  // The common call, a name found by its address and a text of the stored length, makes no call of
  // its own; everything else is out of line.
  void Store(std::string_view name, std::string_view value) {
    if (Entry* entry = RecentEntry(name); entry != nullptr) [[likely]] {
      Assign(entry->value, value);
    } else {
      StoreByHash(name, value);
    }
  }

 private:
  ZRW_NOINLINE void StoreByHash(std::string_view name, std::string_view value) {
    if (Entry* entry = HashedEntryOf(name); entry != nullptr) {
      Assign(entry->value, value);
    } else {
      Insert(name, value);
    }
  }

  // A new name, apart from the lookup so that the lookup stays small.
  ZRW_NOINLINE void Insert(std::string_view name, std::string_view value) {
    const std::uint64_t hash = HashBytes(name);
    const std::size_t slot = SlotOf(name, hash);
    entries_.push_back(Entry{std::string(name), std::string(value), hash});
    if (entries_.size() * 4 > slots_.size()) {
      Grow();
    } else {
      slots_[slot] = &entries_.back();
    }
  }

  static constexpr std::size_t kFirstSlotCount = 64;

  struct Entry {
    std::string name;
    std::string value;
    std::uint64_t hash;
  };

  // A module names its parameters with the same texts call after call, from the same addresses: the
  // entry last found for an address is tried first and taken when its name is `name`, before any hash.
  struct RecentName {
    const char* address = nullptr;
    Entry* entry = nullptr;
  };
  // Room for a report's some forty names with few of them sharing a place.
  static constexpr int kRecentNameBits = 10;
  static constexpr std::size_t kRecentNames = std::size_t{1} << kRecentNameBits;

  static std::size_t RecentIndex(const char* address) noexcept {
    return static_cast<std::size_t>(HashWord(reinterpret_cast<std::uintptr_t>(address)) >> (64 - kRecentNameBits));
  }

  // The entry named `name`, or null.
  Entry* EntryOf(std::string_view name) const {
    Entry* entry = RecentEntry(name);
    return entry != nullptr ? entry : HashedEntryOf(name);
  }

  // The entry last found for the address of `name`, when it is still named `name`; else null.
  Entry* RecentEntry(std::string_view name) const noexcept {
    const RecentName& recent = recent_[RecentIndex(name.data())];
    if (recent.address == name.data() && recent.entry != nullptr && SameName(recent.entry->name, name)) {
      return recent.entry;
    }
    return nullptr;
  }

  // The entry by hash, remembered for the address of `name`; out of line, so that the common call
  // keeps few registers.
  ZRW_NOINLINE Entry* HashedEntryOf(std::string_view name) const {
    Entry* entry = slots_[SlotOf(name, HashBytes(name))];
    if (entry != nullptr) recent_[RecentIndex(name.data())] = RecentName{name.data(), entry};
    return entry;
  }

  // The slot holding `name`, or the empty slot where it belongs (the table is never full).
  std::size_t SlotOf(std::string_view name, std::uint64_t hash) const noexcept {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
      const Entry* candidate = slots_[slot];
      if (candidate == nullptr || (candidate->hash == hash && SameName(candidate->name, name))) return slot;
    }
  }

  // Most texts are set again with a text of the same length ("0,00" row after row): copied over in
  // place, without assign's out-of-line call. `value` may be the stored text itself.
  static void Assign(std::string& stored, std::string_view value) {
    if (stored.size() == value.size()) {
      MoveBytes(stored.data(), value.data(), value.size());
    } else {
      Reassign(stored, value);
    }
  }

  ZRW_NOINLINE static void Reassign(std::string& stored, std::string_view value) { stored.assign(value); }

  // Doubles the slots and places every entry again.
  void Grow() {
    slots_.assign(slots_.size() * 2, nullptr);
    const std::size_t mask = slots_.size() - 1;
    for (Entry& entry : entries_) {
      std::size_t slot = entry.hash & mask;
      while (slots_[slot] != nullptr) slot = (slot + 1) & mask;
      slots_[slot] = &entry;
    }
  }

  std::deque<Entry> entries_;  // a deque keeps every entry where the slots and Peek saw it
  std::vector<Entry*> slots_;  // a power of two in size, at most a quarter full; null when empty
  mutable std::array<RecentName, kRecentNames> recent_{};  // a cache only: lookups stay const
};

TzpqPowerParam::TzpqPowerParam() : impl_(std::make_unique<Impl>()) {}
TzpqPowerParam::~TzpqPowerParam() = default;

std::string TzpqPowerParam::GetValues(std::string_view name) {
  return ReportedCall(
      [&] {
        CheckName(name);
        const std::string* value = impl_->Find(name);
        return value != nullptr ? *value : std::string();
      },
      [&](HostCallObserver& observer, const std::string* value, const Exception* error) {
        observer.GetValues(name, value != nullptr ? std::string_view(*value) : std::string_view(), error);
      });
}

namespace {

void CheckAndStore(TzpqPowerParam::Impl& impl, std::string_view name, std::string_view value) {
  CheckName(name);
  impl.Store(name, value);
}

ZRW_NOINLINE void ObservedSetValues(TzpqPowerParam::Impl& impl, std::string_view name, std::string_view value) {
  ReportedCall([&impl, name, value] { CheckAndStore(impl, name, value); },
               [name, value](HostCallObserver& observer, const Exception* error) {
                 observer.SetValues(name, value, error);
               });
}

}  // namespace

// A parameter is set some thirty times a row: unobserved, the call only tests for the observer and
// stores, without making the reporting's callables (whose captures the compiler would store first).
void TzpqPowerParam::SetValues(std::string_view name, std::string_view value) {
  if (CallsObserved()) [[unlikely]] {
    ObservedSetValues(*impl_, name, value);
  } else {
    CheckAndStore(*impl_, name, value);
  }
}

const std::string* TzpqPowerParam::Peek(std::string_view name) const { return impl_->Find(name); }
