#!/usr/bin/env bash
# mandoc's lint over the manual pages, clean down to its style level. Two
# notes are not about the pages: references among the pages themselves
# (not yet in the system's manual database) and the state of that database.
#   tests/man_lint.sh PAGE...
set -u
out=$(mandoc -Tlint -Wstyle "$@" 2>&1)
rest=$(printf '%s\n' "$out" |
  grep -v -E 'referenced manual not found: Xr (splitmarks|sheetflip|trackmove) 1|referenced manual not found: Xr trackmoverc 5|outdated mandoc.db|^$')
if [ -n "$rest" ]; then
  printf '%s\n' "$rest"
  exit 1
fi
echo "manual pages lint clean"
