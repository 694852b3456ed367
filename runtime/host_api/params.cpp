// Query parameter lists.
#include "host/params.h"

#include "host/dates.h"
#include "host/exception.h"
#include "runtime/names.h"
#include "runtime/text/messages.h"

namespace {

// Runs before the index is cast to an unsigned size, where -1 would turn into a huge position. An
// empty list rejects every index.
void CheckIndex(int index, int count) {
  if (index < 0 || index >= count) {
    throw Exception(zrw::runtime::Say("Parameter of index {0} does not exist: the list has {1} parameters.",
                        {std::to_string(index), std::to_string(count)}));
  }
}

}  // namespace

TParam::TParam(std::string name, TFieldType dataType, TParamType paramType)
    : name_(std::move(name)), dataType_(dataType), paramType_(paramType) {}

// Each setter replaces the data type along with the value, so the type given at creation does not
// outlive the first assignment.
void TParam::SetAsInteger(std::int32_t value) {
  dataType_ = TFieldType::ftInteger;
  value_ = Variant(value);
}

void TParam::SetAsDate(TDateTime value) {
  dataType_ = TFieldType::ftDate;
  // The time of day is cut off here, so 2024-03-15 14:30 is held as 2024-03-15 00:00.
  value_ = Variant(DateOf(value));
}

void TParam::SetAsDateTime(TDateTime value) {
  dataType_ = TFieldType::ftDateTime;
  value_ = Variant(value);
}

void TParam::SetAsString(std::string value) {
  dataType_ = TFieldType::ftString;
  value_ = Variant(std::move(value));
}

TParams::TParams() = default;
TParams::~TParams() = default;

// Each parameter is allocated on its own, so the returned reference stays valid as the list grows.
// Names are not checked for duplicates.
TParam& TParams::CreateParam(TFieldType dataType, std::string_view name, TParamType paramType) {
  items_.push_back(std::make_unique<TParam>(std::string(name), dataType, paramType));
  return *items_.back();
}

int TParams::Count() const noexcept { return static_cast<int>(items_.size()); }

TParam& TParams::Items(int index) {
  CheckIndex(index, Count());
  return *items_[static_cast<std::size_t>(index)];
}

const TParam& TParams::Items(int index) const {
  CheckIndex(index, Count());
  return *items_[static_cast<std::size_t>(index)];
}

// Searches in order of creation, so the first of several equal names wins. The list keeps
// ownership of the result.
const TParam* TParams::FindParam(std::string_view name) const {
  for (const auto& item : items_) {
    if (zrw::runtime::EqualsIgnoreCase(item->Name(), name)) return item.get();
  }
  return nullptr;
}
