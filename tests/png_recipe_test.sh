#!/bin/sh
# png_recipe_test.sh - the README's recipe of an icon from any PNG, its line
# as written there, over the pictures people give it: every icon of the
# gallery as a PNG eight times as large, a blank icon and a black one, a
# picture of another size and shape, a drawing on a transparent background
# and one in colours; each comes back as the icon it shows, byte for byte.
# Also every icon through PBM, raw and plain, and a plain PBM of a text
# picture, as a user may still make one, packed as it is.
#   png_recipe_test.sh PIXDUMP PIXPACK SOURCE_DIR [EMULATOR...]
# A cross build's emulator command, when given, starts each tool.
set -eu
pixdump=$1 pixpack=$2 source_dir=$3
shift 3
examples=$source_dir/examples
command -v pnmtopng >/dev/null || { echo "netpbm is not installed"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# shellcheck source=tests/tools_on_path.sh
. "$(dirname "$0")/tools_on_path.sh"
put_tools_on_path "$dir/bin" "$pixdump" "$pixpack" "$@"
cd "$dir"

# The README's line that makes drawing.icn of drawing.png.
recipe=$(grep '^pngtopnm .* drawing\.png .*| pbmtoicn -output drawing\.icn$' \
  "$source_dir/README.md")
[ "$(printf '%s\n' "$recipe" | wc -l)" -eq 1 ] && [ -n "$recipe" ] ||
  { echo "the README has no one recipe from drawing.png to drawing.icn"; exit 1; }
failed=0
# through_recipe ICON PNG: the recipe makes ICON of PNG.
through_recipe() {
  rm -f drawing.icn
  cp "$2" drawing.png
  if ! sh -c "$recipe" || ! cmp -s "$1" drawing.icn; then
    echo "FAIL: the README's recipe does not make $1 of $2"
    failed=1
  fi
}

pixpack -s -oblank.icn </dev/null
pbmmake -black 44 32 | pbmtoicn -output black.icn
for icon in "$examples"/*.icn blank.icn black.icn; do
  name=$(basename "$icon" .icn)
  icntopbm "$icon" | pbmtoicn > "$name.raw.icn"
  cmp "$icon" "$name.raw.icn"
  icntopbm -plain "$icon" | pbmtoicn -output "$name.plain.icn"
  cmp "$icon" "$name.plain.icn"
  icntopbm "$icon" | pamenlarge 8 | pnmtopng -quiet > "$name.png"
  through_recipe "$icon" "$name.png"
  # The text picture as a plain PBM's raster, with its own header.
  { printf 'P1\n44 32\n'; pixdump -s "$icon"; } | pbmtoicn > "$name.text.icn"
  cmp "$icon" "$name.text.icn"
done

# Another size and shape: seven times as wide, three times as tall.
icntopbm "$examples/clock.icn" | pamenlarge -xscale=7 -yscale=3 |
  pnmtopng -quiet > wide.png
through_recipe "$examples/clock.icn" wide.png
# The face drawn black on a transparent background: every pixel black, the
# off pixels transparent, as drawing programs save line art.
icntopbm "$examples/face.icn" | pamenlarge 8 > face.big.pbm
pamdepth 255 face.big.pbm 2>/dev/null | pnminvert > opaque.pgm
pbmmake -black 352 256 | pamdepth 255 2>/dev/null > black.pgm
pamstack -tupletype=RGB_ALPHA black.pgm black.pgm black.pgm opaque.pgm 2>/dev/null |
  pamtopng > transparent.png
through_recipe "$examples/face.icn" transparent.png
# The face in colours: dark red on yellow, which pamthreshold alone would
# judge by the red.
ppmtoppm < face.big.pbm | ppmchange rgb:00/00/00 rgb:80/00/00 \
  rgb:ff/ff/ff rgb:ff/ff/00 | pnmtopng -quiet > colours.png
through_recipe "$examples/face.icn" colours.png

[ $failed -eq 0 ] || exit 1
echo "png recipe: the README's recipe and the PBMs bring every picture back unchanged"
