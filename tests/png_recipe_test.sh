#!/bin/sh
# png_recipe_test.sh - the README's recipe with netpbm: an icon into a PNG
# and back, and a plain PBM into an icon, byte for byte.
#   png_recipe_test.sh PIXDUMP PIXPACK EXAMPLES [EMULATOR...]
# A cross build's emulator command, when given, starts each tool.
set -eu
pixdump=$1 pixpack=$2 examples=$3
shift 3
command -v pnmtopng >/dev/null || { echo "netpbm is not installed"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
for icon in "$examples"/*.icn; do
  name=$(basename "$icon" .icn)
  { printf 'P1\n44 32\n'; "$@" "$pixdump" -s "$icon"; } | pnmtopng > "$name.png"
  pngtopnm "$name.png" | pnmtoplainpnm | tail -n +3 | "$@" "$pixpack" -s -o"$name.icn"
  cmp "$icon" "$name.icn"
  pngtopnm "$name.png" > "$name.pbm"
  pnmtoplainpnm "$name.pbm" | tail -n +3 | "$@" "$pixpack" -w -s -o"$name.icn"
  cmp "$icon" "$name.icn"
done
echo "png recipe: every example went to PNG and back unchanged"
