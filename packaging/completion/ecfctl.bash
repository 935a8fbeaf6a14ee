# Bash completion for ecfctl: the commands, each command's options, the
# command numbers after compose and send, and each panel's control names
# after "compose NN" or "send NN" (as NAME=, @NAME and +NAME actions). The
# words come from ecfctl itself (ecfctl list ...), so they follow the
# installed version.
_ecfctl() {
  local cur prev words cword
  _init_completion -n = || return

  if ((cword == 1)); then
    COMPREPLY=($(compgen -W "$(ecfctl list commands 2>/dev/null) --help --version" -- "$cur"))
    return
  fi
  local command=${words[1]}
  case $prev in
    --port | --out | --journal | --junit | --emulate-log | --link | --drive-a)
      _filedir
      return ;;
    --handshake)
      COMPREPLY=($(compgen -W "dsr xon" -- "$cur"))
      return ;;
    --com)
      COMPREPLY=($(compgen -W "1 2 3 4 5" -- "$cur"))
      return ;;
    --emulate-fault | --fault)
      COMPREPLY=($(compgen -W "silent garbage no-brace overlong error-at= drop-at=" -- "$cur"))
      return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$(ecfctl list options "$command" 2>/dev/null)" -- "$cur"))
    return
  fi
  case $command in
    help)
      COMPREPLY=($(compgen -W "$(ecfctl list commands 2>/dev/null)" -- "$cur")) ;;
    list)
      if ((cword == 2)); then
        COMPREPLY=($(compgen -W "commands controls options" -- "$cur"))
      elif [[ ${words[2]} == options ]]; then
        COMPREPLY=($(compgen -W "$(ecfctl list commands 2>/dev/null)" -- "$cur"))
      fi ;;
    run)
      _filedir ;;
    compose | send)
      # The first word that is no option is the command number; the actions follow it.
      local i number=
      for ((i = 2; i < cword; i++)); do
        case ${words[i]} in
          --port | --com | --handshake | --timeout | --journal | --today | --now | --baud | --emulate-log | --emulate-fault)
            ((i++)) ;;
          -*) ;;
          *) number=${words[i]}; break ;;
        esac
      done
      if [[ -z $number ]]; then
        COMPREPLY=($(compgen -W "$(seq -w 1 53 | grep -vx -e 32 -e 37)" -- "$cur"))
      else
        local control candidates=
        for control in $(ecfctl list controls "$number" 2>/dev/null); do
          candidates+="$control= @$control +$control "
        done
        COMPREPLY=($(compgen -W "$candidates" -- "$cur"))
        [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace
      fi ;;
  esac
} && complete -F _ecfctl ecfctl
