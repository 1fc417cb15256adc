# Bash completion for splitmarks, sheetflip and trackmove: options, the -t
# words, common encodings after -e, sheets (.cue and .toc, any case) after -f, and the suboptions of
# trackmove's -o. Installed once under each command's name.

_sheettools_sheets() {
  local cur=$1 f
  compopt -o filenames 2>/dev/null
  COMPREPLY=()
  while IFS= read -r f; do
    if [[ -d $f ]]; then
      COMPREPLY+=("$f")
    else
      case ${f,,} in *.cue | *.toc) COMPREPLY+=("$f") ;; esac
    fi
  done < <(compgen -f -- "$cur")
}

# Completes the option arguments the three tools share; false when the
# word before the cursor takes none. The encodings offered are the common
# ones of sheets; any name iconv knows is taken.
_sheettools_argument() {
  local prev=$1 cur=$2
  case $prev in
    -t) COMPREPLY=($(compgen -W 'cue toc' -- "$cur")) ;;
    -f) _sheettools_sheets "$cur" ;;
    -e | --encoding) COMPREPLY=($(compgen -W 'utf-8 utf-16 latin1 cp1250 cp1251 cp1252 gbk big5 shift_jis
      euc-jp euc-kr koi8-r' -- "$cur")) ;;
    *) return 1 ;;
  esac
}

_splitmarks() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  _sheettools_argument "$prev" "$cur" && return
  case $prev in
    -g | --gaps) COMPREPLY=($(compgen -W 'prepend append split' -- "$cur")); return ;;
    -F | --format) COMPREPLY=($(compgen -W 'msf seconds samples' -- "$cur")); return ;;
    --rate) COMPREPLY=($(compgen -W '44100 48000 88200 96000' -- "$cur")); return ;;
  esac
  COMPREPLY=($(compgen -W '-v -g -F -e -t -f --gaps --format --rate --no-htoa --encoding' -- "$cur"))
}

_sheetflip() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  _sheettools_argument "$prev" "$cur" && return
  if [[ $prev == --for ]]; then
    COMPREPLY=($(compgen -W 'burn play' -- "$cur"))
    return
  fi
  COMPREPLY=($(compgen -W '-v -s -c -W -e -t -f --encoding --strict --bom --check --for --json' -- "$cur"))
}

_trackmove() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]} i
  _sheettools_argument "$prev" "$cur" && return
  if [[ $prev == -o ]]; then
    # Complete the suboption after the last comma.
    local head="" last=$cur
    if [[ $cur == *,* ]]; then
      head=${cur%,*},
      last=${cur##*,}
    fi
    compopt -o nospace 2>/dev/null
    COMPREPLY=($(compgen -P "$head" -W 'case=none case=lower case=upper underscore strict strict=
      nostrict replace= template= safe=posix safe=windows order=auto order=given test notest' -- "$last"))
    return
  fi
  # Once an operand has come, the options are done: every word is a file.
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      -f | -t | -o | -e | --encoding) ((i++)) ;;
      --) i=-1; break ;;
      -*) ;;
      *) i=-1; break ;;
    esac
  done
  if [[ $i -eq -1 || $cur != -* ]]; then
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- "$cur"))
    return
  fi
  COMPREPLY=($(compgen -W '-v -o -e -t -f --encoding' -- "$cur"))
}

complete -F _splitmarks splitmarks
complete -F _sheetflip sheetflip
complete -F _trackmove trackmove
