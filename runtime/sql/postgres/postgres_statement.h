// A statement as the PostgreSQL server takes it: the text with `:name` placeholders made into `$n`
// parameters, and each parameter's value as text with its type.
#pragma once

#include <libpq-fe.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/params.h"
#include "runtime/sql/connection.h"

namespace zrw::runtime {

struct ServerStatement {
  std::string text;
  // One entry per `$n`: the value in the server's text form (null: SQL null) and its type (0: the
  // server infers it from the statement, as it does for a quoted literal).
  std::vector<std::string> values;
  std::vector<bool> nulls;
  std::vector<Oid> types;

  // The text between the parameters, and the number of each parameter after its piece.
  std::vector<std::string> pieces;
  std::vector<std::size_t> numbers;

  // The pointers libpq takes, valid while the statement lives.
  std::vector<const char*> ValuePointers() const;
  // The text with each parameter n written as `written[n - 1]`.
  std::string TextWith(const std::vector<std::string>& written) const;
};

// `sql` with each `:name` outside quoted literals, quoted names, dollar-quoted text, comments and `::`
// casts replaced by `$n` (a name used twice gets the same n), bound from `params` by name without
// regard to case. A name without a parameter raises "O parâmetro '<name>' da consulta não tem valor."
// under UnboundPlaceholder::Raise and binds null otherwise.
ServerStatement MakeServerStatement(std::string_view sql, const TParams* params, UnboundPlaceholder unbound);

}  // namespace zrw::runtime
