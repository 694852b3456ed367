# bash completion of zrw: its commands, each command's options, the formats, report names (from
# `zrw list`), the parameter names of the report on the line (from `zrw params`) and files. Everything
# is read from the zrw being completed, so that it stays in step with it.

# The first words of the lines under the heading $3 ("Commands:") of `$1 $2 --help`.
_zrw_help_words() {
  "$1" $2 --help 2>/dev/null | LC_ALL=C sed -n "/^$3/,/^\$/p" | awk 'NR > 1 && NF { print $1 }'
}

# The options of `$1 $2` that take a value ("--db", "-o", "--output"), one a line.
_zrw_valued_options() {
  LANG=C "$1" $2 --help 2>/dev/null | grep -oE '^ +(-[A-Za-z],)?--[A-Za-z-]+ [A-Z]' | grep -oE -- '--?[A-Za-z-]+'
}

# The report on the line: of the words after the command ($3...), the first that is neither an option
# nor an option's value.
_zrw_report() {
  local zrw=$1 command=$2 valued word skip=false
  shift 2
  valued=$(_zrw_valued_options "$zrw" "$command")
  for word in "$@"; do
    if $skip; then
      skip=false
    elif [[ $word == -* ]]; then
      if [[ $word != *=* ]] && grep -qxF -- "$word" <<<"$valued"; then skip=true; fi
    else
      printf '%s\n' "$word"
      return
    fi
  done
}

_zrw() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]} zrw=${COMP_WORDS[0]}
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    mapfile -t COMPREPLY < <(compgen -W "$(LANG=C _zrw_help_words "$zrw" "" "Commands:")" -- "$cur")
    return
  fi
  local command=${COMP_WORDS[1]} report
  report=$(_zrw_report "$zrw" "$command" "${COMP_WORDS[@]:2:COMP_CWORD-2}")
  case $prev in
    --format)
      local formats
      formats=$(LANG=C "$zrw" "$command" --help 2>/dev/null | sed -n 's/.*FORMAT:{\([^}]*\)}.*/\1/p' | tr , ' ')
      mapfile -t COMPREPLY < <(compgen -W "$formats" -- "$cur")
      return
      ;;
    --param)
      [ -n "$report" ] || return
      local names
      # The parameters' headings: the lines after the first that are not indented.
      names=$(LANG=C "$zrw" params "$report" 2>/dev/null | awk 'NR > 1 && /^[^ ]/ { print $1 }')
      mapfile -t COMPREPLY < <(compgen -S = -W "$names" -- "$cur")
      compopt -o nospace 2>/dev/null
      return
      ;;
    --db | -o | --output | --trace | --token-file)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    local options
    options=$(LANG=C "$zrw" "$command" --help 2>/dev/null | grep -oE '(^|[ ,])--?[A-Za-z][-A-Za-z]*' | tr -d ' ,')
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
  elif [[ -z $report && $command =~ ^(print|check|params)$ && $cur != */* ]]; then
    # A report's name, or a definition's file; a folder of the working folder may bear a name too.
    mapfile -t COMPREPLY < <({
      compgen -W "$("$zrw" list --names 2>/dev/null)" -- "$cur"
      compgen -f -X '!*.toml' -- "$cur"
      compgen -d -- "$cur"
    } | awk '!seen[$0]++')
  else
    mapfile -t COMPREPLY < <(compgen -f -X '!*.toml' -- "$cur"; compgen -d -- "$cur")
  fi
}
complete -o filenames -F _zrw zrw
