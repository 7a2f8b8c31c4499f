#!/bin/sh
# qt_image_plugin_test.sh - the Qt image plugin as a Qt program uses it, from
# a scratch install of the build found through QT_PLUGIN_PATH: QImageReader
# reads the gallery and a random icon to pictures of exactly the icon's
# pixels (black on, white off), by the name .icn in any case and by content
# alone, and knows the format by its MIME type; files that are not an icon
# fail, with the plugin's reason where their name says icon file.
# QImageWriter saves pictures of 44 x 32 as icon files, dark pixels on.
#   qt_image_plugin_test.sh CMAKE BUILD_DIR PLUGIN_DIR ICNTOPBM QT_IMAGE_READ EXAMPLES
# PLUGIN_DIR is the Qt's plugin directory, under the prefix or absolute.
set -eu
cmake=$1 build=$2 plugin_dir=$3 icntopbm=$4 read=$5 examples=$6
command -v pnmtopng >/dev/null || { echo "netpbm is not installed"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# The install, staged under DESTDIR, so that an absolute plugin directory
# lands in the scratch tree too.
DESTDIR="$dir/root" "$cmake" --install "$build" --prefix /prefix >/dev/null
case $plugin_dir in
  /*) plugins="$dir/root$plugin_dir" ;;
  *) plugins="$dir/root/prefix/$plugin_dir" ;;
esac
[ -f "$plugins/imageformats/libpixtools_icn.so" ] ||
  { echo "the install put no plugin at ${plugins#"$dir/root"}/imageformats"; exit 1; }
# Qt's plugins from the scratch install alone (qt_image_read.cc); a Qt
# program needs no display to read and write pictures.
export QT_PLUGIN_PATH="$plugins"
unset QT_LOGGING_RULES

failed=0
fail() { echo "FAIL: $*"; failed=1; }
formats=$("$read" --mime image/x-pixtools-icn)
[ "$formats" = icn ] || fail "Qt reads image/x-pixtools-icn as \"$formats\", not as icn"

mkdir "$dir/icons"
cd "$dir/icons"
cp "$examples"/*.icn .
# Random bitmap bytes, the spare bits of every row among them.
{ printf '\001\000\001\000\054\000\040\000'; head -c 192 /dev/urandom; } >random.icn
cp face.icn FACE.ICN
cp face.icn face-without-extension

count=0
for icon in *.icn FACE.ICN face-without-extension; do
  count=$((count + 1))
  { echo "icn 44 32"; "$icntopbm" -plain "$icon"; } >want.txt
  rm -f back.icn
  if ! "$read" "$icon" >got.txt 2>"$dir/err"; then
    fail "QImageReader cannot read $icon: $(cat "$dir/err")"
  elif ! diff want.txt got.txt >"$dir/diff"; then
    fail "QImageReader reads $icon to other pixels (or another format or size):"
    head -n 12 "$dir/diff"
  elif ! "$read" "$icon" back.icn icn 2>"$dir/err"; then
    fail "the picture of $icon cannot be saved as an icon file: $(cat "$dir/err")"
  elif ! "$icntopbm" back.icn >"$dir/back.pbm" ||
       ! "$icntopbm" "$icon" | cmp -s - "$dir/back.pbm"; then
    fail "$icon read and saved back is another icon"
  fi
done

# Not icon files: a byte short, a byte long, a header of 45 pixels across,
# nothing, and a cut icon file without a name that says icon file. Named
# .icn and beginning as an icon file, a file reaches the plugin, which gives
# its reason to Qt's log (QImageReader's own reason is only that it cannot
# read the data); another is known to no plugin at all.
head -c 199 face.icn >short.icn
{ cat face.icn; printf '\000'; } >long.icn
{ printf '\001\000\001\000\055\000\040\000'; tail -c 192 face.icn; } >wide.icn
: >empty.icn
head -c 199 face.icn >short-without-extension
unable="cannot read: Unable to read image data"
unsupported="cannot read: Unsupported image format"
for case in "short.icn|$unable|pixtools.icn: Icon file too short: 199 bytes, where an icon file holds exactly 200" \
            "long.icn|$unable|pixtools.icn: Icon file too long: more than 200 bytes, where an icon file holds exactly 200" \
            "wide.icn|$unsupported|" "empty.icn|$unsupported|" \
            "short-without-extension|$unsupported|"; do
  file=${case%%|*} rest=${case#*|}
  error=${rest%%|*} reason=${rest#*|}
  { [ -z "$reason" ] || echo "$reason"; echo "qt_image_read: $error"; } >want.txt
  if "$read" "$file" >/dev/null 2>got.txt; then
    fail "QImageReader reads $file"
  elif ! diff want.txt got.txt >"$dir/diff"; then
    fail "QImageReader refuses $file, but says otherwise:"
    cat "$dir/diff"
  fi
done

# Saving: a pixel is on where it is darker than half of white.
. "$examples/../tests/saving_by_darkness.sh"
check_saving_by_darkness "$read"
# Only a picture of 44 x 32 is saved.
pngtopnm colours.png | pamscale -quiet -width 45 -height 32 | pnmtopng -quiet >wide.png
reason="pixtools.icn: An icon file holds a picture of 44 x 32 pixels, not 45 x 32: scale it first"
if "$read" wide.png refused.icn icn 2>"$dir/err"; then
  fail "a picture of 45 x 32 is saved as an icon file"
elif ! grep -qxF "$reason" "$dir/err"; then
  fail "a picture of 45 x 32 refused, not for \"$reason\": $(cat "$dir/err")"
fi

[ $failed -eq 0 ] || exit 1
echo "Qt image plugin: $count icons read and saved back, 5 files refused, saving as expected"
