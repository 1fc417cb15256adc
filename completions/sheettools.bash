# Bash completion for splitmarks, sheetflip and trackmove: options, the -t
# words (sheetflip's chapter formats among them), common encodings after
# -e, sheets (.cue, .toc and audio files that hold one, any case) after -f,
# the values of -g, -F, --rate and --for (also as --gaps=VALUE), and the
# suboptions of trackmove's -o, after = and after a comma. Installed once
# under each command's name.

# The word being completed and the one before it as they were typed,
# split at blanks only: bash splits the line at = and : too, which the
# suboptions and --opt=value hold. Sets cur, prev, and typed: the words
# before cur, the command first.
_sheettools_words() {
  local line=${COMP_LINE:0:COMP_POINT}
  read -ra typed <<<"$line"
  if [[ -n $line && $line != *[[:blank:]] ]]; then
    cur=${typed[${#typed[@]} - 1]}
    unset 'typed[${#typed[@]}-1]'
  else
    cur=""
  fi
  prev=${typed[${#typed[@]} - 1]:-}
}

# Readline replaces only what follows the last of its word breaks in the
# word: each reply, made whole, loses what comes before.
_sheettools_trim() {
  local head="" c i
  for ((i = ${#cur} - 1; i >= 0; i--)); do
    c=${cur:i:1}
    if [[ $c == [=:] && $COMP_WORDBREAKS == *"$c"* ]]; then
      head=${cur:0:i+1}
      break
    fi
  done
  [[ -z $head ]] && return
  local k
  for k in "${!COMPREPLY[@]}"; do COMPREPLY[k]=${COMPREPLY[k]#"$head"}; done
}

_sheettools_sheets() {
  local cur=$1 f
  compopt -o filenames 2>/dev/null
  COMPREPLY=()
  while IFS= read -r f; do
    if [[ -d $f ]]; then
      COMPREPLY+=("$f")
    else
      case ${f,,} in *.cue | *.toc | *.flac | *.wv | *.ape | *.ogg | *.oga | *.opus) COMPREPLY+=("$f") ;; esac
    fi
  done < <(compgen -f -- "$cur")
}

# The values of an option that takes one: "OPTION WORD..." lines, one per
# option and its other spelling.
_sheettools_values() {
  local option=$1 value=$2 words=""
  case $option in
    -t)
      words='cue toc'
      # sheetflip also writes chapter files, and reads three of them.
      [[ ${typed[0]##*/} == sheetflip ]] && words+=' ffmetadata mkvxml ogm podcast audacity timestamps discid flac tag'
      ;;
    -e | --encoding) words='utf-8 utf-16 latin1 cp1250 cp1251 cp1252 gbk big5 shift_jis euc-jp euc-kr koi8-r' ;;
    -g | --gaps) words='prepend append split' ;;
    -F | --format) words='msf seconds samples' ;;
    --rate) words='44100 48000 88200 96000' ;;
    --for) words='burn play' ;;
    *) return 1 ;;
  esac
  COMPREPLY=($(compgen -W "$words" -- "$value"))
}

# Completes the argument of the option before the cursor, or of an
# --option=value word; false when there is none to complete.
_sheettools_argument() {
  if [[ $cur == --*=* ]]; then
    _sheettools_values "${cur%%=*}" "${cur#*=}" || return 1
    local k
    for k in "${!COMPREPLY[@]}"; do COMPREPLY[k]=${cur%%=*}=${COMPREPLY[k]}; done
    _sheettools_trim
    return 0
  fi
  if [[ $prev == -f ]]; then
    _sheettools_sheets "$cur"
    return 0
  fi
  # A free value: any file for splitmarks' --file, nothing to offer for a
  # template or a length.
  if [[ $prev == --file ]]; then
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- "$cur"))
    return 0
  fi
  if [[ $prev == --title || $prev == --length ]]; then
    COMPREPLY=()
    return 0
  fi
  _sheettools_values "$prev" "$cur" || return 1
  _sheettools_trim
}

_splitmarks() {
  local cur prev typed
  _sheettools_words
  _sheettools_argument && return
  COMPREPLY=($(compgen -W '-v -g -F -e -t -f --gaps --format --rate --no-htoa --file --ends --encoding --help
    --version' -- "$cur"))
}

_sheetflip() {
  local cur prev typed
  _sheettools_words
  _sheettools_argument && return
  COMPREPLY=($(compgen -W '-v -s -c -W -e -g -t -f --encoding --strict --bom --check --for --json --gaps --no-htoa
    --title --length --help --version' -- "$cur"))
}

_trackmove() {
  local cur prev typed i
  _sheettools_words
  _sheettools_argument && return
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
    _sheettools_trim
    return
  fi
  # Once an operand has come, the options are done: every word is a file.
  for ((i = 1; i < ${#typed[@]}; i++)); do
    case ${typed[i]} in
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
  COMPREPLY=($(compgen -W '-v -o -e -t -f --encoding --help --version' -- "$cur"))
}

complete -F _splitmarks splitmarks
complete -F _sheetflip sheetflip
complete -F _trackmove trackmove
