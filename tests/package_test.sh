#!/usr/bin/env bash
# The packages as a user gets them: the .deb unpacked into a temporary root
# and `cmake --install` into another; from each, every tool runs on the
# shipped example (trackcut on a small sox-made image), every manual page
# renders and the completion loads.
#   tests/package_test.sh BUILD_DIR
set -euo pipefail
# man, mandoc and lintian under a UTF-8 locale of their own, whatever the caller's.
export LC_ALL=C.UTF-8
unset LANGUAGE
build=$1
top=$(cd "$(dirname "$0")/.." && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

check_root() {
  local usr=$1/usr
  "$usr/bin/splitmarks" -f "$top/examples/album.cue" | grep -qx '4:11.40'
  "$usr/bin/sheetflip" -f "$top/examples/album.cue" -t toc -f - | grep -qx 'CD_DA'
  mkdir -p "$root/files" && touch "$root"/files/0{1,2,3,4}.wav
  (cd "$root/files" && HOME=$root "$usr/bin/trackmove" -o test -f "$top/examples/album.toc" 0{1,2,3,4}.wav 2>/dev/null) |
    grep -qx '01.wav -> The Paper Lanterns-Low Tide.wav'
  # trackcut cuts a small sox-made image by its sheet, with the shared
  # libraries the package depends on.
  rm -rf "$root/cut" && mkdir -p "$root/cut"
  sox -n -r 44100 -c 2 -b 16 "$root/cut/image.wav" synth 5 sine 440 vol 0.5
  printf '%s\n' 'TITLE "Album"' 'FILE "image.wav" WAVE' 'TRACK 01 AUDIO' 'TITLE "One"' 'INDEX 01 00:00:00' \
    'TRACK 02 AUDIO' 'TITLE "Two"' 'INDEX 01 00:02:00' > "$root/cut/disc.cue"
  HOME=$root "$usr/bin/trackcut" -q -f "$root/cut/disc.cue"
  [ "$(soxi -s "$root/cut/01 - One.wav")" = 88200 ] && [ "$(soxi -s "$root/cut/02 - Two.wav")" = 132300 ] ||
    { echo "trackcut did not cut the image"; return 1; }
  # The tag helper is where the tools look for it, and runs.
  { "$usr/libexec/sheettools/sheettools-tags" 2>&1 || true; } | grep -q '^usage: sheettools-tags'
  for page in man1/splitmarks.1.gz man1/sheetflip.1.gz man1/trackmove.1.gz man1/trackcut.1.gz man5/trackmoverc.5.gz; do
    local name=${page#*/}
    name=${name%.gz}
    MANWIDTH=80 man -l "$usr/share/man/$page" 2>/dev/null | grep -q "${name%.*}" ||
      { echo "manual page $page does not render"; return 1; }
  done
  for program in splitmarks sheetflip trackmove trackcut; do
    bash -c "source '$usr/share/bash-completion/completions/$program' && complete -p $program" >/dev/null ||
      { echo "no completion for $program"; return 1; }
  done
}

deb=$(ls "$build"/sheettools_*.deb)
dpkg-deb -x "$deb" "$root/deb"
check_root "$root/deb"
[ -f "$root/deb/usr/share/doc/sheettools/copyright" ] && [ -f "$root/deb/usr/share/doc/sheettools/changelog.gz" ]
dpkg-deb -f "$deb" Recommends | grep -qw libsndfile1
dpkg-deb -f "$deb" Depends | grep -qw libtag1v5
# trackcut's shared libraries, as shlibdeps finds them.
for library in libsndfile1 libwavpack1; do
  dpkg-deb -f "$deb" Depends | grep -qw "$library" || { echo "the package does not depend on $library"; exit 1; }
done
# Debian's own checker: no error (the static programs are overridden, with
# the reason, in packaging/lintian-overrides).
if command -v lintian >/dev/null; then
  lintian_out=$(lintian --fail-on error "$deb" 2>&1) || { printf '%s\n' "$lintian_out"; exit 1; }
  printf '%s\n' "$lintian_out" | grep -v '^running with root' || true
fi
echo "package test: $(basename "$deb") runs, renders and completes from a temporary root"

tar -xzf "$(ls "$build"/sheettools-*.tar.gz)" -C "$root"
tarred=$(ls -d "$root"/sheettools-*/)
[ -x "$tarred/bin/splitmarks" ] && [ -f "$tarred/share/man/man5/trackmoverc.5.gz" ]

DESTDIR="$root/installed" cmake --install "$build" --prefix /usr >/dev/null
check_root "$root/installed"
echo "package test: cmake --install gives the same tree"
