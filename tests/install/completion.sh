#!/usr/bin/env bash
# The bash completion, run without a terminal: the commands, a command's options, the formats, report
# names (from `zrw list`: the configured report folders and the examples beside zrw), the parameter
# names of the report on the line (from `zrw params`, by its path or its name) and the report
# definitions.
#   completion.sh ZRW COMPLETION_SCRIPT EXAMPLES_FOLDER
set -euo pipefail
zrw=$1 completion=$2 examples=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The user's configuration is the test's own, with a report folder.
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/zrw" "$work/relatorios/minha-folha"
cp "$examples/provisao-ferias/report.toml" "$work/relatorios/minha-folha/"
echo 'report_folders = ["../../relatorios"]' >"$XDG_CONFIG_HOME/zrw/zrw.toml"
# shellcheck source=/dev/null
source "$completion"
# completed WORD...: what completing the last word offers, one a line, sorted.
completed() {
  COMP_WORDS=("$zrw" "$@")
  COMP_CWORD=$#
  _zrw
  printf '%s\n' "${COMPREPLY[@]}" | sort
}
expect() {
  local what=$1 expected=$2
  shift 2
  local actual
  actual=$(completed "$@" | paste -sd ' ')
  [ "$actual" = "$expected" ] || { echo "completing $what offered '$actual', not '$expected'" >&2; exit 1; }
}
definition=$examples/provisao-ferias/report.toml
expect "a command" "params print" p
expect "print's options" "--param" print "$definition" --pa
expect "a format" "pdf" print --format p
expect "a parameter name" "pQuebra= pQuebraPagina=" print "$definition" --param pQ
expect "every parameter name" "pCompet= pQuebra= pQuebraPagina= pTipo= poStepFuncionario=" check "$definition" --param ""
expect "a parameter name without a definition" "" print --param p
expect "a parameter name of a report by name" "pQuebra= pQuebraPagina=" print provisao-ferias --param pQ
expect "a parameter without a label, after options and their values" "pCompet=" \
  print -o out.pdf --db x.sqlite -q lista-funcionarios --format pdf --param pC
expect "a parameter name when an option's value looks like a report" "" print --db lista-funcionarios --param pC
mkdir "$work/anywhere"
cd "$work/anywhere"
expect "a report name" "minha-folha" print min
expect "every report name" "lista-funcionarios minha-folha provisao-ferias" check ""
expect "no report name once the report is given" "" print provisao-ferias pro
cd "$examples"
expect "a definition's folder" "provisao-ferias" print prov
expect "a definition in its folder" "provisao-ferias/report.toml" print provisao-ferias/
