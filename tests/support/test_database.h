// A temporary SQLite database, opened as the runtime's default connection for the life of the object.
//
// It starts with the tables the report reads: Empresa (CodigoEmpresa, NomeEmpresa) holding the
// companies 0 to 99 named "Empresa <n>", and empty Funcionario (CodigoEmpresa, CodigoFuncContr,
// NomeFunc) and TransfFuncSaida (CodigoEmpresa, CodigoFuncContr, DataTransf DATE). The file is removed
// when the object goes; only one may live at a time, as the default connection is process-wide.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace velmaro::testing {

class TestDatabase {
 public:
  TestDatabase();
  // A database built by `script` (SQL statements) instead of the tables above.
  explicit TestDatabase(std::string_view script);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  // Runs statements without parameters (schema changes, for instance); an error raises.
  void Exec(std::string_view sql);
  // Renames company `code` (adding it when absent).
  TestDatabase& companyName(int code, std::string_view name);
  TestDatabase& employee(int company, int contract, std::string_view name);
  // A transfer out of `company`, `date` stored as given ("2026-11-30" or "2026-11-30 14:00:00").
  TestDatabase& transfer(int company, int contract, std::string_view date);

  const std::string& Path() const { return path_; }

 private:
  using Value = std::variant<int, std::string_view>;
  // Runs one statement with its `?` placeholders bound to `values`, in order.
  void Run(std::string_view sql, std::initializer_list<Value> values);

  std::string path_;
};

}  // namespace velmaro::testing
