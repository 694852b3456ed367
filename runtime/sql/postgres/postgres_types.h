// The types of PostgreSQL's catalog pg_type that parameters are sent as and cells are decoded from.
#pragma once

#include <libpq-fe.h>

namespace zrw::runtime {

enum : Oid {
  kInferredType = 0,  // the server infers a parameter's type from the statement
  kBool = 16,
  kChar = 18,
  kName = 19,
  kInt8 = 20,
  kInt2 = 21,
  kInt4 = 23,
  kText = 25,
  kFloat4 = 700,
  kFloat8 = 701,
  kUnknown = 705,
  kBpchar = 1042,
  kVarchar = 1043,
  kDate = 1082,
  kTimestamp = 1114,
  kTimestamptz = 1184,
  kNumeric = 1700,
};

}  // namespace zrw::runtime
