// The `:name` placeholders of a SQL text, found by one scanner for every use: the PostgreSQL statement
// writer turns them into `$n`, and the host application checks a report's query against its declared
// parameters before anything runs. The same scanner tells which command a statement starts with and
// whether a text holds any command at all.
//
// A placeholder is ':' followed by a letter or '_' and then letters, digits and '_' (a byte of a
// multibyte character counting as a letter, as SQLite reads a name), outside quoted
// literals ('...', E'...' with backslash escapes, dollar-quoted $$...$$ and $tag$...$tag$), quoted
// names ("..." and SQLite's `...`, and on SQLite [...]), comments (-- to the end of the line, nested
// /* ... */) and `::` casts, and not right after a `$` or `$tag` that opens no quote (written as `$n` it
// would open one).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/zrw_api.h"

namespace zrw::runtime {

struct Placeholder {
  std::size_t begin = 0;  // where its ':' is
  std::size_t end = 0;    // one past its name
  std::string_view name;  // without the ':'
};

// Which database reads the text: SQLite takes [...] for a quoted name ([a:b] a column), where
// PostgreSQL's brackets are array subscripts, whose `:name` is a placeholder (arr[1:pN]).
enum class SqlDialect { Sqlite, Postgres };

// Calls `visit` for each placeholder of `sql`, in order.
void ForEachPlaceholder(std::string_view sql, SqlDialect dialect,
                        const std::function<void(const Placeholder&)>& visit);

// The names of the placeholders of `sql`, each once whatever its letter case (as first written), in the
// order of first mention.
ZRW_API std::vector<std::string> QueryPlaceholders(std::string_view sql, SqlDialect dialect);

// The first word of `sql` past blanks, comments and opening parentheses, as written: the command a
// statement is ("" when it starts with anything else).
ZRW_API std::string_view LeadingWord(std::string_view sql);

// True when `sql` holds nothing but blanks, semicolons and comments: no command.
bool HoldsNoCommand(std::string_view sql);

}  // namespace zrw::runtime
