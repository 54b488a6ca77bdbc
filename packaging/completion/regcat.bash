# bash completion for regcat: the candidates come from regcat itself
# (regcat __complete WORDS...), so that they follow its own table of
# commands and options and its installed catalogue.
_regcat() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local IFS=$'\n'
  local -a candidates
  candidates=($("${COMP_WORDS[0]}" __complete "${COMP_WORDS[@]:1:COMP_CWORD}" 2>/dev/null))
  case ${candidates[0]-} in
    :files)
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -f -- "$cur"))
      ;;
    :folders)
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -d -- "$cur"))
      ;;
    *)
      COMPREPLY=($(compgen -W "${candidates[*]}" -- "$cur"))
      ;;
  esac
}
complete -F _regcat regcat
