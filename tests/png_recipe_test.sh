#!/bin/sh
# png_recipe_test.sh - every icon of the gallery through the image formats
# and back, as the README's recipes take it: to a PBM (raw and plain), to a
# PNG eight times as large and back through pamscale and pamthreshold, each
# time byte for byte; and a plain PBM of a text picture, as a user may still
# make one, packed as it is.
#   png_recipe_test.sh PIXDUMP PIXPACK EXAMPLES [EMULATOR...]
# A cross build's emulator command, when given, starts each tool.
set -eu
pixdump=$1 pixpack=$2 examples=$3
shift 3
command -v pnmtopng >/dev/null || { echo "netpbm is not installed"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# shellcheck source=tests/tools_on_path.sh
. "$(dirname "$0")/tools_on_path.sh"
put_tools_on_path "$dir/bin" "$pixdump" "$pixpack" "$@"
cd "$dir"
for icon in "$examples"/*.icn; do
  name=$(basename "$icon" .icn)
  icntopbm "$icon" | pbmtoicn > "$name.raw.icn"
  cmp "$icon" "$name.raw.icn"
  icntopbm -plain "$icon" | pbmtoicn -output "$name.plain.icn"
  cmp "$icon" "$name.plain.icn"
  icntopbm "$icon" | pamenlarge 8 | pnmtopng -quiet > "$name.png"
  pngtopnm "$name.png" | pamscale -quiet -width=44 -height=32 |
    pamthreshold -quiet | pamtopnm | pbmtoicn -output "$name.icn"
  cmp "$icon" "$name.icn"
  # The text picture as a plain PBM's raster, with its own header.
  { printf 'P1\n44 32\n'; pixdump -s "$icon"; } | pbmtoicn > "$name.text.icn"
  cmp "$icon" "$name.text.icn"
done
echo "png recipe: every example went to PBM and PNG and back unchanged"
