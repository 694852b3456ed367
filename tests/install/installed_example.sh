#!/usr/bin/env bash
# The installed zrw on its installed example, from a copy of the installed tree in another folder (it is
# relocatable) and with the source and build trees hidden: text, PDF, XLSX and check, with Portuguese
# messages; its text is the build tree's.
#   installed_example.sh INSTALLED_PREFIX BUILD_TREE_ZRW SOURCE_TREE BUILD_TREE
set -euo pipefail
installed=$1 built_zrw=$2 source_tree=$3 build_tree=$4
source "$(dirname "$0")/hidden_trees.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -a "$installed" "$work/zrw"
cd "$work"
"$built_zrw" demo-db provisao-ferias -o demo.sqlite -q
"$built_zrw" print "$source_tree/examples/provisao-ferias/report.toml" --db demo.sqlite -q -o expected.txt

run_installed() {
  zrw=$PWD/zrw/bin/zrw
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
}
export built_zrw
run_with_trees_hidden run_installed "$source_tree" "$build_tree"
