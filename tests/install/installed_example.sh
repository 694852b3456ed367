#!/usr/bin/env bash
# The installed zrw on its installed example, from a copy of the installed tree in another folder (it is
# relocatable) and with the source and build trees hidden: text, PDF, XLSX and check, with Portuguese
# messages; its text is the build tree's.
#   installed_example.sh INSTALLED_PREFIX BUILD_TREE_ZRW SOURCE_TREE BUILD_TREE
source "$(dirname "$0")/hidden_trees.bash"
cd "$work"
"$built_zrw" demo-db provisao-ferias -o demo.sqlite -q
"$built_zrw" print "$source_tree/examples/provisao-ferias/report.toml" --db demo.sqlite -q -o expected.txt

run_installed() {
  zrw=$PWD/zrw/bin/zrw
  # The user's configuration is the test's own.
  export XDG_CONFIG_HOME=$PWD/config
  example=$PWD/zrw/share/zrw/examples/provisao-ferias/report.toml
  [ ! -e "$built_zrw" ] || fail "the build tree's zrw is still in reach: $built_zrw"
  # Read whole before grep, which stops at the first match (pipefail).
  linked=$(ldd "$zrw")
  grep -q "libzrwruntime.so => $PWD/zrw/" <<<"$linked" || fail "zrw does not link the installed runtime: $linked"
  inspected=$("$zrw" inspect velmaro)
  grep -qF "$PWD/zrw/" <<<"$inspected" || fail "zrw inspect velmaro does not name the installed module: $inspected"
  "$zrw" print "$example" --db demo.sqlite -q -o actual.txt
  cmp expected.txt actual.txt || fail "the installed zrw's text differs from the build tree's"
  "$zrw" print "$example" --db demo.sqlite -q --format pdf -o actual.pdf
  [ "$(head -c 5 actual.pdf)" = "%PDF-" ] || fail "actual.pdf is no PDF"
  "$zrw" print "$example" --db demo.sqlite -q --format xlsx -o actual.xlsx
  [ "$(head -c 2 actual.xlsx)" = "PK" ] || fail "actual.xlsx is no workbook"
  "$zrw" check "$example" --db demo.sqlite -q >/dev/null
  # A message of zrw's own, in Portuguese from the installed catalog.
  message=$("$zrw" inspect nenhum 2>&1 || true)
  expected="zrw: Não foi possível carregar o módulo '$PWD/zrw/bin/libnenhum.so': Arquivo ou diretório inexistente."
  [ "$message" = "$expected" ] || fail "zrw inspect nenhum said '$message', not '$expected'"
  by_name_and_configured
}

# The installed example by name from another folder, on the database that the system's configuration
# names (beside the tree: <prefix>/etc), the user's configuration winning over it and --db over both.
by_name_and_configured() {
  local system=$PWD/zrw/etc/zrw/zrw.toml user=$XDG_CONFIG_HOME/zrw/zrw.toml
  mkdir -p "$(dirname "$system")" "$(dirname "$user")" anywhere
  printf 'database = "%s"\n' "$PWD/demo.sqlite" >"$system"
  printf '[serve]\nlisten = "127.0.0.1:0"\n' >"$user"
  (cd anywhere && "$zrw" print provisao-ferias -q -o ../by-name.txt)
  cmp expected.txt by-name.txt || fail "zrw print provisao-ferias printed otherwise than the example's definition"
  listed=$("$zrw" list)
  grep -qF "provisao-ferias     Provisão de Férias em Dias com Rateio            $PWD/zrw/share/zrw/examples/provisao-ferias/report.toml" <<<"$listed" ||
    fail "zrw list does not show the installed example: $listed"
  shown=$("$zrw" config)
  for line in "#   $system" "database = '$PWD/demo.sqlite'  # de $system" "listen = '127.0.0.1:0'  # de $user"; do
    grep -qxF "$line" <<<"$shown" || fail "zrw config does not say '$line': $shown"
  done
  printf 'database = "absent.sqlite"\n' >"$user"
  message=$(cd anywhere && "$zrw" print provisao-ferias -q 2>&1 >/dev/null || true)
  grep -qF "$XDG_CONFIG_HOME/zrw/absent.sqlite" <<<"$message" || fail "the user's database did not win: $message"
  (cd anywhere && "$zrw" print provisao-ferias -q --db ../demo.sqlite -o ../by-name.txt)
  cmp expected.txt by-name.txt || fail "--db did not win over the configuration"
  message=$("$zrw" print provisao-feria 2>&1 || true)
  expected="zrw: Nenhum relatório se chama 'provisao-feria'; você quis dizer 'provisao-ferias'? O zrw procurou em $PWD/zrw/share/zrw/examples ('zrw list' lista os relatórios encontrados; o caminho de uma definição termina em .toml)."
  [ "$message" = "$expected" ] || fail "zrw print provisao-feria said '$message', not '$expected'"
}
export built_zrw
run_with_trees_hidden run_installed "$source_tree" "$build_tree"
