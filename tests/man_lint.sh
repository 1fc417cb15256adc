#!/usr/bin/env bash
# mandoc's lint over the manual pages, clean down to its style level. Three
# notes are not about the pages' faults: references among the pages
# themselves (not yet in the system's manual database), the state of that
# database, and the suite's name in .Os, which these pages carry rather
# than the system's.
#   tests/man_lint.sh PAGE...
set -u
out=$(mandoc -Tlint -Wstyle "$@" 2>&1)
rest=$(printf '%s\n' "$out" |
  grep -v -E 'referenced manual not found: Xr (splitmarks|sheetflip|trackmove|trackcut) 1|referenced manual not found: Xr trackmoverc 5|outdated mandoc.db|operating system explicitly specified: Os sheettools|^$')
if [ -n "$rest" ]; then
  printf '%s\n' "$rest"
  exit 1
fi
echo "manual pages lint clean"
