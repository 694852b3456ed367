// A build without libpq (Windows): a PostgreSQL URI is refused by name, its password masked, and
// leaves no default connection.
#include <gtest/gtest.h>

#include "runtime/default_database.h"
#include "tests/runtime/error_of.h"

namespace {

TEST(PostgresAbsent, AServersUriIsRefusedByNameWithoutItsPassword) {
  EXPECT_EQ(ErrorOf([] { zrw::runtime::OpenDefaultDatabase("postgresql://zrw:segredo@db.exemplo/folha"); }),
            "This build has no PostgreSQL: 'postgresql://zrw:***@db.exemplo/folha' cannot be opened; "
            "use a SQLite database.");
  EXPECT_FALSE(zrw::runtime::HasDefaultDatabase());
}

}  // namespace
