#!/usr/bin/env bash
# A report that the installed zrw new writes, built where a report author would build it: outside the
# tree against the installed SDK (find_package(zrw), with the prefix zrw new says), with the source and
# build trees hidden; the installed zrw prints it by its path and by its name from a configured report
# folder, and its footer counts the company's employees of the demo database.
#   new_report.sh INSTALLED_PREFIX BUILD_TREE_ZRW SOURCE_TREE BUILD_TREE
source "$(dirname "$0")/hidden_trees.bash"
cd "$work"
"$built_zrw" demo-db provisao-ferias -o demo.sqlite -q
employees=$(sqlite3 demo.sqlite "select count(*) from Funcionario where CodigoEmpresa = 2")

build_new_report() {
  zrw=$PWD/zrw/bin/zrw prefix=$PWD/zrw
  export XDG_CONFIG_HOME=$PWD/config
  mkdir -p relatorios "$XDG_CONFIG_HOME/zrw"
  said=$("$zrw" new relatorios/folha-teste)
  grep -qxF "  cmake -S . -B build -DCMAKE_PREFIX_PATH=$PWD/zrw" <<<"$said" || fail "zrw new does not name the SDK's prefix: $said"
  grep -qF "O relatório folha-teste foi escrito em relatorios/folha-teste: report.toml, CMakeLists.txt, module/folha_teste.cpp." <<<"$said" ||
    fail "zrw new does not say what it wrote in Portuguese: $said"
  (
    cd relatorios/folha-teste
    cp ../../demo.sqlite .
    cmake -S . -B build -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
    cmake --build build >/dev/null
    "$zrw" print report.toml --param pEmpresa=2 -q -o ../../by-path.txt
  )
  grep -qxF "  Total: $employees funcionários" by-path.txt || fail "the new report does not count $employees employees: $(cat by-path.txt)"
  lines=$(grep -cE '^ +[0-9]+  ' by-path.txt)
  [ "$lines" = "$employees" ] || fail "the new report prints $lines employees' lines, not $employees"
  echo 'report_folders = ["../../relatorios"]' >"$XDG_CONFIG_HOME/zrw/zrw.toml"
  "$zrw" print folha-teste --param pEmpresa=2 -q -o by-name.txt
  cmp by-path.txt by-name.txt || fail "the new report prints otherwise by its name"
  # Written once: a second time is refused and changes nothing.
  before=$(find relatorios | sort)
  if "$zrw" new relatorios/folha-teste 2>/dev/null; then fail "zrw new wrote over relatorios/folha-teste"; fi
  [ "$(find relatorios | sort)" = "$before" ] || fail "a refused zrw new changed relatorios"
}
export employees
run_with_trees_hidden build_new_report "$source_tree" "$build_tree"
