// Reading a database's location: a PostgreSQL URI in any letter case and after blanks, and every place
// a password may stand, masked for messages and blanked in an argument, in each form a location takes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/database_location.h"

namespace {

using zrw::runtime::BlankPasswords;
using zrw::runtime::IsPostgresUri;
using zrw::runtime::MaskedLocation;
using zrw::runtime::PostgresUri;

TEST(DatabaseLocation, APasswordIsMaskedInEveryFormAndAnythingElseStays) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"postgresql://folha:segredo@db.example.com:5432/payroll", "postgresql://folha:***@db.example.com:5432/payroll"},
      {"postgres://:segredo@db/payroll", "postgres://:***@db/payroll"},
      {"postgresql:///payroll?host=/run/postgresql&password=segredo&sslmode=disable",
       "postgresql:///payroll?host=/run/postgresql&password=***&sslmode=disable"},
      {"postgresql://folha@db/payroll?password=segredo", "postgresql://folha@db/payroll?password=***"},
      {"postgresql://folha@db/payroll?pass%77ord=segredo", "postgresql://folha@db/payroll?pass%77ord=***"},
      {"postgresql://folha@db/payroll", "postgresql://folha@db/payroll"},
      {"postgresql://folha@db:5432/payroll?user=x", "postgresql://folha@db:5432/payroll?user=x"},
      // The scheme in any letter case, after blanks.
      {"PostgreSQL://folha:segredo@db/payroll", "PostgreSQL://folha:***@db/payroll"},
      {"POSTGRES://folha:segredo@db/payroll", "POSTGRES://folha:***@db/payroll"},
      {" \tpostgresql://folha:segredo@db/payroll", " \tpostgresql://folha:***@db/payroll"},
      // What the password holds unencoded is hidden with it.
      {"postgresql://folha:se@gr@do@db/payroll", "postgresql://folha:***@db/payroll"},
      {"postgresql://folha:se/gr?do@db/payroll", "postgresql://folha:***@db/payroll"},
      {"postgresql://folha@db/payroll?password=se&gr&sslmode=disable", "postgresql://folha@db/payroll?password=***&sslmode=disable"},
      {"postgresql://db?password=se:gr@do", "postgresql://db?password=***"},
      // libpq's key-value form, which is no URI: a SQLite path to zrw, but its password stays hidden.
      {"host=db dbname=payroll password=segredo", "host=db dbname=payroll password=***"},
      {"host=db password = 'se gr\\'edo' user=folha", "host=db password = *** user=folha"},
      {"PASSWORD=segredo", "PASSWORD=***"},
      {"host=db dbname= password=segredo", "host=db dbname= password=***"},
      {"dados/folha:segredo@x.sqlite", "dados/folha:segredo@x.sqlite"},  // a file's name is no URI
      {"dados/password.sqlite", "dados/password.sqlite"},
  };
  for (const auto& [location, masked] : cases) EXPECT_EQ(MaskedLocation(location), masked) << location;
}

TEST(DatabaseLocation, AServerIsNamedByItsSchemeInAnyLetterCaseAfterBlanks) {
  EXPECT_TRUE(IsPostgresUri("postgres://db/payroll"));
  EXPECT_TRUE(IsPostgresUri("PostgreSQL://db/payroll"));
  EXPECT_TRUE(IsPostgresUri("  postgresql://db/payroll"));
  EXPECT_FALSE(IsPostgresUri("postgresql.sqlite"));
  EXPECT_FALSE(IsPostgresUri("dados/postgresql://x"));
  EXPECT_FALSE(IsPostgresUri("host=db dbname=payroll"));
  EXPECT_EQ(PostgresUri(" PostgreSQL://Folha@DB/Payroll \n"), "postgresql://Folha@DB/Payroll");
  EXPECT_EQ(PostgresUri("POSTGRES://db"), "postgres://db");
  EXPECT_EQ(PostgresUri("demo.sqlite"), std::nullopt);
}

TEST(DatabaseLocation, ArgumentsHaveTheirPasswordsBlankedWhateverOptionCarriesThem) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"postgresql://folha:segredo@db/payroll", "postgresql://folha:*******@db/payroll"},
      {"--db=postgresql://folha:segredo@db/payroll", "--db=postgresql://folha:*******@db/payroll"},
      {"-oPOSTGRES://folha:s@g@db/payroll", "-oPOSTGRES://folha:***@db/payroll"},
      {"host=db password=segredo", "host=db password=*******"},
      {"report.toml", "report.toml"},
      {"--param=pCompet=11/2026", "--param=pCompet=11/2026"},
  };
  for (auto [argument, blanked] : cases) {
    BlankPasswords(argument);
    EXPECT_EQ(argument, blanked);
  }
}

}  // namespace
