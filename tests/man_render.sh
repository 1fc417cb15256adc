#!/usr/bin/env bash
# The manual pages as a terminal shows them: no option word rendered as a
# flag of its own (".Fl \-for burn" shows "--for -burn"), and in each
# paragraph as many closing parentheses as opening ones.
#   tests/man_render.sh PAGE...
set -u
status=0
for page in "$@"; do
  text=$(mandoc -T utf8 "$page" | col -b)
  if bad=$(printf '%s\n' "$text" | grep -n -E -- '--[a-z][a-z-]* -[a-z]+\)'); then
    printf '%s: a value shown as a flag:\n%s\n' "$page" "$bad"
    status=1
  fi
  # Paragraphs are separated by blank lines; an item's text is indented.
  unbalanced=$(printf '%s\n' "$text" | awk '
    function check() { if (opened != closed) printf "%d: %d ( and %d ): %s\n", start, opened, closed, first; opened = closed = start = 0 }
    /^[[:space:]]*$/ { check(); next }
    { if (start == 0) { start = NR; first = $0 }
      opened += gsub(/\(/, "("); closed += gsub(/\)/, ")") }
    END { check() }') || status=1
  if [ -n "$unbalanced" ]; then
    printf '%s: unbalanced parentheses in the paragraphs at\n%s\n' "$page" "$unbalanced"
    status=1
  fi
done
[ $status -eq 0 ] && echo "manual pages render balanced"
exit $status
