# bash completion of zrw: its commands, each command's options, the formats, the parameter names of the
# report being run (from `zrw params`) and files. Everything is read from the zrw being completed, so
# that it stays in step with it.

# The first words of the lines under the heading $3 ("Commands:") of `$1 $2 --help`.
_zrw_help_words() {
  "$1" $2 --help 2>/dev/null | LC_ALL=C sed -n "/^$3/,/^\$/p" | awk 'NR > 1 && NF { print $1 }'
}

_zrw() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]} zrw=${COMP_WORDS[0]}
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    mapfile -t COMPREPLY < <(compgen -W "$(LANG=C _zrw_help_words "$zrw" "" "Commands:")" -- "$cur")
    return
  fi
  local command=${COMP_WORDS[1]}
  case $prev in
    --format)
      local formats
      formats=$(LANG=C "$zrw" "$command" --help 2>/dev/null | sed -n 's/.*FORMAT:{\([^}]*\)}.*/\1/p' | tr , ' ')
      mapfile -t COMPREPLY < <(compgen -W "$formats" -- "$cur")
      return
      ;;
    --param)
      local word definition=""
      for word in "${COMP_WORDS[@]:2}"; do
        if [[ $word == *.toml ]]; then definition=$word; fi
      done
      [ -n "$definition" ] || return
      local names
      names=$(LANG=C "$zrw" params "$definition" 2>/dev/null | awk '/^[^ ]+ - / { print $1 }')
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
  else
    mapfile -t COMPREPLY < <(compgen -f -X '!*.toml' -- "$cur"; compgen -d -- "$cur")
  fi
}
complete -o filenames -F _zrw zrw
