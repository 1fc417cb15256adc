#!/usr/bin/env bash
# Scripted completion calls against the bash completion file.
set -u
source "$1"
cd "$(mktemp -d)" || exit 1
trap 'rm -rf "$PWD"' EXIT
touch a.cue B.TOC c.wav d.toc.bak
mkdir sub

failures=0
# complete COMMAND WORD... -> COMPREPLY, sorted, one line
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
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

expect "--encoding --format --gaps --no-htoa --rate -F -e -f -g -t -v " splitmarks ""
expect "append " splitmarks -g ap
expect "samples seconds " splitmarks --format s
expect "safe=posix safe=windows " trackmove -o sa
expect "cp1250 cp1251 cp1252 " sheetflip -e cp
expect "latin1 " trackmove --encoding la
expect "B.TOC a.cue c.wav d.toc.bak sub " trackmove -e cp1252 -f a.cue ""
expect "cue toc " splitmarks -t ""
expect "toc " sheetflip -f a.cue -t t
expect "play " sheetflip -c --for p
expect "B.TOC a.cue sub " splitmarks -f ""
expect "B.TOC a.cue sub " sheetflip -f a.cue -f ""
expect "--encoding -e -f -o -t -v " trackmove -
expect "case=lower case=none case=upper " trackmove -o ca
expect "test,nostrict test,notest " trackmove -o test,no
expect "template= test " trackmove -o te
expect "B.TOC a.cue c.wav d.toc.bak sub " trackmove -f a.cue ""
expect "" trackmove -f a.cue c.wav -
expect "B.TOC a.cue sub " trackmove -o test -f ""

if [[ $failures -gt 0 ]]; then
  echo "$failures completion checks failed"
  exit 1
fi
echo "completion checks passed"
