#!/bin/sh
# man_examples_test.sh - the EXAMPLES of the manual pages, as written there:
# the commands of pixdump(1) and then of pixpack(1) run in turn in a
# directory holding the gallery's icons, each without an error or a
# question, and do what the pages say; then those of icntopbm(1) and
# pbmtoicn(1) with netpbm; the rows icn(5) shows are the face icon's.
#   man_examples_test.sh PIXDUMP PIXPACK SOURCE_DIR MAN_DIR [EMULATOR...]
# MAN_DIR holds the pages as the build made them from their templates. A
# cross build's emulator command, when given, starts each tool.
set -eu
pixdump=$1 pixpack=$2 source_dir=$3 man_dir=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/run"
. "$source_dir/tests/tools_on_path.sh"
put_tools_on_path "$work/bin" "$pixdump" "$pixpack" "$@"
gallery="$source_dir/examples"

# The lines between .EX and .EE in a page's EXAMPLES section, roff escapes
# undone, one example to a line.
examples() {
  sed -n '/^\.SH EXAMPLES/,/^\.SH /p' "$1" |
    sed -n '/^\.EX/,/^\.EE/{/^\.E[XE]/d;p}' | sed 's/\\-/-/g; s/\\&//g'
}

failed=0
check() { "$@" || { echo "FAIL: $*"; failed=1; }; }
# Runs one example; it must exit 0 and write nothing to standard error.
run() {
  status=0
  (cd "$work/run" && sh -c "$1" </dev/null >"$work/out" 2>"$work/err") || status=$?
  if [ $status -ne 0 ] || [ -s "$work/err" ]; then
    echo "FAIL: \"$1\" exits $status with:"
    cat "$work/err"
    failed=1
  fi
}
# The gallery's picture of NAME drawn with ON and OFF.
drawn() { tr 10 "$2$3" <"$gallery/$1.txt"; }

cp "$gallery"/*.icn "$work/run"
examples "$man_dir/pixdump.1" >"$work/pixdump.examples"
[ "$(wc -l <"$work/pixdump.examples")" -eq 3 ] || { echo "pixdump(1): not 3 examples"; exit 1; }
# Draw every icon on the terminal, each under its name, and write nothing;
# draw an icon's text picture; then put every icon into one headed text.
run "$(sed -n 1p "$work/pixdump.examples")"
check [ "$(grep -c '^[a-z]*\.icn$' "$work/out")" -eq 4 ]
check [ "$(wc -l <"$work/out")" -eq 68 ]
check [ "$(ls "$work/run" | wc -l)" -eq 4 ]
run "$(sed -n 2p "$work/pixdump.examples")"
drawn face '#' . >"$work/face.expected"
check cmp -s "$work/face.expected" "$work/out"
run "$(sed -n 3p "$work/pixdump.examples")"
check [ "$(tr -d '\r' <"$work/run/all.txt" | grep -c '^ICON=[a-z]*\.icn$')" -eq 4 ]

# Pack an edited face drawn with #, and every icon of the headed text, into
# icon files that are gone: each comes back byte for byte. Before that, the
# headed text only shown.
drawn face '#' . >"$work/run/face.txt"
rm "$work/run"/*.icn
examples "$man_dir/pixpack.1" >"$work/pixpack.examples"
[ "$(wc -l <"$work/pixpack.examples")" -eq 3 ] || { echo "pixpack(1): not 3 examples"; exit 1; }
# See what the headed text packs into: the four icons under their names,
# and none written.
run "$(sed -n 1p "$work/pixpack.examples")"
check [ "$(grep -c '^[a-z]*\.icn$' "$work/out")" -eq 4 ]
check [ -z "$(ls "$work/run" | grep '\.icn$')" ]
run "$(sed -n 2p "$work/pixpack.examples")"
check cmp -s "$gallery/face.icn" "$work/run/face.icn"
rm "$work/run/face.icn"
run "$(sed -n 3p "$work/pixpack.examples")"
for icon in "$gallery"/*.icn; do
  check cmp -s "$icon" "$work/run/$(basename "$icon")"
done

# The filters' pages, with netpbm: icntopbm(1) makes a PNG eight times as
# large, which the first example of pbmtoicn(1) takes back into the icon,
# byte for byte; the contact sheet is a PNG of every icon; every icon comes
# out inverted in place.
if command -v pnmtopng >/dev/null; then
  rm -f "$work/run"/*
  cp "$gallery"/*.icn "$work/run"
  examples "$man_dir/icntopbm.1" >"$work/icntopbm.examples"
  [ "$(wc -l <"$work/icntopbm.examples")" -eq 2 ] || { echo "icntopbm(1): not 2 examples"; exit 1; }
  run "$(sed -n 1p "$work/icntopbm.examples")"
  check [ "$(pngtopnm "$work/run/face.png" | head -c 11)" = "$(printf 'P4\n352 256')" ]
  run "$(sed -n 2p "$work/icntopbm.examples")"
  check [ "$(pngtopnm "$work/run/sheet.png" | head -c 2)" = P4 ]
  examples "$man_dir/pbmtoicn.1" >"$work/pbmtoicn.examples"
  [ "$(wc -l <"$work/pbmtoicn.examples")" -eq 2 ] || { echo "pbmtoicn(1): not 2 examples"; exit 1; }
  rm "$work/run/face.icn"
  run "$(sed -n 1p "$work/pbmtoicn.examples")"
  check cmp -s "$gallery/face.icn" "$work/run/face.icn"
  run "$(sed -n 2p "$work/pbmtoicn.examples")"
  for icon in "$gallery"/*.icn; do
    icntopbm "$icon" | pnminvert | pbmtoicn >"$work/inverted.icn"
    check cmp -s "$work/inverted.icn" "$work/run/$(basename "$icon")"
  done
else
  echo "netpbm is not installed: the filters' examples are not run"
fi

# icn(5) shows the header line and the first rows of the face, drawn with #.
examples "$man_dir/icn.5" >"$work/icn.shown"
(cd "$gallery" && pixdump -s -h -n# -f. face.icn) | tr -d '\r' |
  head -n "$(wc -l <"$work/icn.shown")" >"$work/icn.drawn"
check cmp -s "$work/icn.shown" "$work/icn.drawn"

[ $failed -eq 0 ] || exit 1
echo "man examples: every example of pixdump(1), pixpack(1), icntopbm(1), pbmtoicn(1) and icn(5) holds"
