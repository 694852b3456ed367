// Query parameter lists (`TParams`), bound by name to the `:name` placeholders of a query.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "field.h"
#include "variant.h"
#include "zrw_api.h"

enum class TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput };

class ZRW_API TParam {
 public:
  TParam(std::string name, TFieldType dataType, TParamType paramType);

  const std::string& Name() const noexcept { return name_; }
  TFieldType DataType() const noexcept { return dataType_; }
  TParamType ParamType() const noexcept { return paramType_; }
  const Variant& Value() const noexcept { return value_; }

  void SetAsInteger(std::int32_t value);  // type becomes ftInteger
  void SetAsDate(TDateTime value);        // type becomes ftDate; the time of day is cut off
  void SetAsDateTime(TDateTime value);    // type becomes ftDateTime
  void SetAsString(std::string value);    // type becomes ftString

 private:
  std::string name_;
  TFieldType dataType_;
  TParamType paramType_;
  Variant value_;
};

class ZRW_API TParams {
 public:
  TParams();
  ~TParams();
  TParams(const TParams&) = delete;
  TParams& operator=(const TParams&) = delete;

  // Adds a parameter at the end and returns it; references stay valid while the list lives.
  TParam& CreateParam(TFieldType dataType, std::string_view name, TParamType paramType);
  int Count() const noexcept;
  // The parameter at `index` (0 .. Count()-1); another index raises an Exception.
  TParam& Items(int index);
  const TParam& Items(int index) const;
  // The parameter of that name (case-insensitive), or nullptr.
  const TParam* FindParam(std::string_view name) const;

 private:
  std::vector<std::unique_ptr<TParam>> items_;
};
