#!/usr/bin/env bash
# The bash completion, run without a terminal: the commands, a command's options, the formats, the
# parameter names of the report on the line (from `zrw params`) and the report definitions.
#   completion.sh ZRW COMPLETION_SCRIPT EXAMPLES_FOLDER
set -euo pipefail
zrw=$1 completion=$2 examples=$3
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
cd "$examples"
expect "a definition's folder" "provisao-ferias" print prov
expect "a definition in its folder" "provisao-ferias/report.toml" print provisao-ferias/
