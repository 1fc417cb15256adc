#!/usr/bin/env bash
# The bash completion file: scripted calls of its functions, the options
# each tool's --help gives against those it offers, and completion in a
# real interactive bash on a terminal, where bash splits the line at = and
# : as it does for a user.
#   tests/completion_test.sh COMPLETION_FILE SPLITMARKS SHEETFLIP TRACKMOVE TRACKCUT
set -u
completion=$(realpath "$1")
shift
programs=()
for p in "$@"; do programs+=("$(realpath "$p")"); done
source "$completion"
cd "$(mktemp -d)" || exit 1
trap 'rm -rf "$PWD"' EXIT
touch a.cue B.TOC c.wav d.toc.bak
mkdir sub

failures=0
# complete COMMAND WORD... -> COMPREPLY, sorted, one line
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  complete -p "$1" >/dev/null || { echo "no completion for $1"; return; }
  "_$1"
  [[ ${#COMPREPLY[@]} -gt 0 ]] && printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "
}
expect() {  # expect "WANT" COMMAND WORD...
  local want=$1
  shift
  local got
  got=$(complete_words "$@")
  if [[ $got != "$want" ]]; then
    echo "FAIL: $* -> '$got', want '$want'"
    failures=$((failures + 1))
  fi
}

expect "--encoding --ends --file --format --gaps --help --no-htoa --rate --version -F -e -f -g -t -v " splitmarks ""
expect "append " splitmarks -g ap
expect "samples seconds " splitmarks --format s
expect "bytes " splitmarks -F b
expect "safe=posix safe=windows " trackmove -o sa
expect "cp1250 cp1251 cp1252 " sheetflip -e cp
expect "latin1 " trackmove --encoding la
expect "B.TOC a.cue c.wav d.toc.bak sub " trackmove -e cp1252 -f a.cue ""
expect "cue toc " splitmarks -t ""
expect "toc " splitmarks -t t
expect "tag timestamps toc " sheetflip -f a.cue -t t
expect "mkvxml " sheetflip -f a.cue -t m
expect "play " sheetflip -c --for p
expect "appended " sheetflip --layout a
expect "--make " sheetflip --ma
expect "B.TOC a.cue c.wav d.toc.bak sub " sheetflip -m -f out.cue a.cue ""
expect "B.TOC a.cue sub " splitmarks -f ""
expect "B.TOC a.cue c.wav d.toc.bak sub " splitmarks -f a.cue --file ""
expect "" sheetflip -f a.cue --title ""
expect "B.TOC a.cue sub " sheetflip -f a.cue -f ""
expect "--encoding --help --version -e -f -o -t -v " trackmove -
expect "case=lower case=none case=upper " trackmove -o ca
expect "test,nostrict test,notest " trackmove -o test,no
expect "template= test " trackmove -o te
expect "B.TOC a.cue c.wav d.toc.bak sub " trackmove -f a.cue ""
expect "" trackmove -f a.cue c.wav -
expect "B.TOC a.cue sub " trackmove -o test -f ""
expect "level= " trackcut -o le
expect "2,safe=posix 2,safe=windows " trackcut -o jobs=2,sa
expect "" trackcut -o te,order
expect "flac wav wavpack " trackcut --to ""
expect "wavpack " trackcut --to=wavp
expect "split " trackcut -g sp
expect "sub " trackcut -d ""
expect "" trackcut --sheet ""
expect "B.TOC a.cue sub " trackcut -q -f ""

# Every option of each tool's --help is offered after "-", and nothing else.
for program in "${programs[@]}"; do
  name=$(basename "$program")
  want=$("$program" --help | grep -oE '^  (-[a-zA-Z](, --[a-z-]+)?|--[a-z-]+)' |
    sed -E 's/^  //; s/, / /' | tr ' ' '\n' | sort | tr '\n' ' ')
  expect "$want" "$name" -
done

# A real bash on a terminal: type the start of a line, then a tab; the
# line bash completes is echoed back. Each case is one line of output.
lines=(
  "trackmove -o safe=po|trackmove -o safe=posix"
  "trackmove -o case=lower,un|trackmove -o case=lower,underscore"
  "trackmove -o test,order=g|trackmove -o test,order=given"
  "trackmove -o safe=posix -|trackmove -o safe=posix -"
  "splitmarks -g ap|splitmarks -g append "
  "splitmarks --gaps=sp|splitmarks --gaps=split "
  "sheetflip -c --for=pl|sheetflip -c --for=play "
  "splitmarks -f a.c|splitmarks -f a.cue "
  "trackcut --to=wavp|trackcut --to=wavpack "
  "trackcut -o level=8,jo|trackcut -o level=8,jobs="
)
{
  sleep 0.5
  printf 'source %q\nbind "set bell-style none"\n' "$completion"
  for entry in "${lines[@]}"; do
    sleep 0.3
    printf '%s\t' "${entry%%|*}"
    sleep 0.3
    printf '\001echo "COMPLETED:\005"\n'
  done
  sleep 0.3
  printf 'exit\n'
} | TERM=dumb timeout 30 script -qec "bash --norc --noprofile -i" /dev/null >typed.log 2>&1
mapfile -t got < <(tr -d '\r' <typed.log | grep -a '^COMPLETED:' | sed 's/^COMPLETED://')
for k in "${!lines[@]}"; do
  want=${lines[k]#*|}
  if [[ "${got[k]:-}" != "$want" ]]; then
    echo "FAIL (real bash): '${lines[k]%%|*}<Tab>' -> '${got[k]:-}', want '$want'"
    failures=$((failures + 1))
  fi
done

if [[ $failures -gt 0 ]]; then
  echo "$failures completion checks failed"
  exit 1
fi
echo "completion checks passed"
