#!/bin/sh
# pixbuf_loader_test.sh - the gdk-pixbuf loader as a desktop uses it, from a
# scratch install of the build: gdk-pixbuf's own thumbnailer, started as the
# installed thumbnailer entry says, makes a PNG whose pixels are exactly the
# icon's (black on, white off, opaque) for the gallery and a random icon,
# and takes an icon file by its content alone; files that are not an icon
# make it fail with the loader's reason and write no PNG. A program of
# gdk-pixbuf's API reads the same icons at once and saves pictures of
# 44 x 32 back as icon files, dark pixels on.
#   pixbuf_loader_test.sh CMAKE BUILD_DIR MODULE_DIR QUERY_LOADERS ICNTOPBM PIXBUF_CONVERT EXAMPLES
# MODULE_DIR is where the loader is installed, under the prefix or absolute.
set -eu
cmake=$1 build=$2 module_dir=$3 query_loaders=$4 icntopbm=$5 convert=$6 examples=$7
command -v pngtopnm >/dev/null || { echo "netpbm is not installed"; exit 77; }
command -v update-mime-database >/dev/null ||
  { echo "update-mime-database (shared-mime-info) is not installed"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# The install, staged under DESTDIR, so that an absolute loader directory
# lands in the scratch tree too.
DESTDIR="$dir/root" "$cmake" --install "$build" --prefix /prefix >/dev/null
prefix="$dir/root/prefix"
case $module_dir in
  /*) module="$dir/root$module_dir/libpixbufloader-icn.so" ;;
  *) module="$prefix/$module_dir/libpixbufloader-icn.so" ;;
esac
entry="$prefix/share/thumbnailers/pixtools-icn.thumbnailer"
[ -f "$module" ] || { echo "the install put no loader at ${module#"$dir/root"}"; exit 1; }
[ -f "$entry" ] || { echo "the install put no thumbnailer entry in share/thumbnailers"; exit 1; }
grep -qx 'MimeType=image/x-pixtools-icn;' "$entry" ||
  { cat "$entry"; echo "the thumbnailer entry is not for image/x-pixtools-icn"; exit 1; }
thumbnailer=$(sed -n 's/^TryExec=//p' "$entry")
[ -x "$thumbnailer" ] || { echo "$thumbnailer is not installed"; exit 77; }
# A loader built with the sanitizers needs their runtimes loaded first,
# which gdk-pixbuf's own programs are given; what those programs leak
# themselves is not the loader's, and is not reported (pixbuf_convert, built
# with the sanitizers, and the fuzz target look for the loader's leaks).
sanitizers=$(ldd "$module" | awk '/lib(asan|ubsan)\.so/ { print $3 }' | paste -sd ' ' -)
host() {
  if [ -n "$sanitizers" ]; then
    LD_PRELOAD="$sanitizers" ASAN_OPTIONS=detect_leaks=0 "$@"
  else
    "$@"
  fi
}

# gdk-pixbuf knows the loader from a list of its own, and the icon file's
# type from the installed shared-mime-info entry, as after the Debian
# package's triggers; nothing of the user's own data dirs counts.
export GDK_PIXBUF_MODULE_FILE="$dir/loaders.cache"
export XDG_DATA_DIRS="$prefix/share:/usr/share"
export XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache"
host "$query_loaders" "$module" >"$GDK_PIXBUF_MODULE_FILE"
grep -q '^"icn" ' "$GDK_PIXBUF_MODULE_FILE" ||
  { cat "$GDK_PIXBUF_MODULE_FILE"; echo "gdk-pixbuf-query-loaders lists no icn loader"; exit 1; }
update-mime-database "$prefix/share/mime"

mkdir "$dir/icons"
cd "$dir/icons"
cp "$examples"/*.icn .
# Random bitmap bytes, the spare bits of every row among them.
{ printf '\001\000\001\000\054\000\040\000'; head -c 192 /dev/urandom; } >random.icn
cp face.icn face-without-extension

failed=0
fail() { echo "FAIL: $*"; failed=1; }
# What the last program said on standard error, without GLib's blank lines.
said() { sed '/^$/d' "$dir/err"; }
# The pixels of a PNG, as a PPM and its alpha as a PGM, against the icon's:
# black for on, white for off, every one opaque.
same_pixels() {
  "$icntopbm" "$1" | ppmtoppm >"$dir/want.ppm"
  pngtopnm "$2" >"$dir/got.ppm"
  pgmmake 1 44 32 >"$dir/opaque.pgm"
  pngtopnm -alpha "$2" >"$dir/alpha.pgm"
  cmp -s "$dir/want.ppm" "$dir/got.ppm" && cmp -s "$dir/opaque.pgm" "$dir/alpha.pgm"
}
# The thumbnailer as the entry starts it: %s the size, %u the file's URI,
# %o the PNG to write.
thumbnail() {
  exec_line=$(sed -n 's/^Exec=//p' "$entry" |
    sed -e "s|%s|44|" -e "s|%u|file://$dir/icons/$1|" -e "s|%o|$2|")
  # shellcheck disable=SC2086
  host $exec_line
}

count=0
for icon in *.icn face-without-extension; do
  count=$((count + 1))
  rm -f out.png
  if ! thumbnail "$icon" out.png 2>"$dir/err"; then
    fail "the thumbnailer cannot draw $icon: $(said)"
  elif ! same_pixels "$icon" out.png; then
    fail "the thumbnail of $icon is not the icon's pixels:"
    od -A d -t x1 "$icon" | head -n 4
    cmp -l "$dir/want.ppm" "$dir/got.ppm" | head -n 5 || true
  fi
  # Read at once and saved as a PNG, then as an icon file again.
  rm -f whole.png back.icn
  if ! "$convert" "$icon" whole.png png >"$dir/out" 2>"$dir/err"; then
    fail "gdk_pixbuf_new_from_file cannot read $icon: $(said)"
  elif [ "$(cat "$dir/out")" != "icn 44 32" ]; then
    fail "gdk_pixbuf_get_file_info takes $icon for $(cat "$dir/out")"
  elif ! same_pixels "$icon" whole.png; then
    fail "the picture of $icon read at once is not the icon's pixels"
  elif ! "$convert" whole.png back.icn icn >/dev/null 2>"$dir/err"; then
    fail "the picture of $icon cannot be saved as an icon file: $(said)"
  elif ! "$icntopbm" back.icn >"$dir/back.pbm" ||
       ! "$icntopbm" "$icon" | cmp -s - "$dir/back.pbm"; then
    fail "$icon read and saved back is another icon"
  fi
done

# Not icon files: a byte short, a byte long, a header of 45 pixels across,
# and nothing. Each makes the thumbnailer fail and write nothing, with the
# loader's reason where gdk-pixbuf itself does not refuse first.
head -c 199 face.icn >short.icn
{ cat face.icn; printf '\000'; } >long.icn
{ printf '\001\000\001\000\055\000\040\000'; tail -c 192 face.icn; } >wide.icn
: >empty.icn
for case in "short.icn:Icon file too short: 199 bytes" \
            "long.icn:Icon file too long: more than 200 bytes" \
            "wide.icn:Not an icon file: its first 8 bytes are not the header of a 44 x 32 icon" \
            "empty.icn:contains no data"; do
  icon=${case%%:*} reason=${case#*:}
  rm -f out.png
  if thumbnail "$icon" out.png 2>"$dir/err"; then
    fail "the thumbnailer draws $icon"
  elif [ -e out.png ]; then
    fail "the thumbnailer refuses $icon but writes a PNG"
  elif [ "$icon" != empty.icn ] && ! grep -qF "$reason" "$dir/err"; then
    fail "the thumbnailer refuses $icon, not for \"$reason\": $(said)"
  fi
  if "$convert" "$icon" >/dev/null 2>"$dir/err"; then
    fail "gdk_pixbuf_new_from_file reads $icon"
  elif ! grep -qF "$reason" "$dir/err"; then
    fail "gdk_pixbuf_new_from_file refuses $icon, not for \"$reason\": $(said)"
  fi
done

# Saving: a pixel is on where it is darker than half of white.
. "$examples/../tests/saving_by_darkness.sh"
check_saving_by_darkness "$convert"
# Only a picture of 44 x 32 is saved, with no options, and a refusal
# leaves no file.
pngtopnm colours.png | pamscale -quiet -width 45 -height 32 | pnmtopng -quiet >wide.png
for case in "wide.png::An icon file holds a picture of 44 x 32 pixels, not 45 x 32" \
            "colours.png:compression=9:An icon file takes no options"; do
  png=${case%%:*} rest=${case#*:}
  option=${rest%%:*} reason=${rest#*:}
  rm -f refused.icn
  if "$convert" "$png" refused.icn icn ${option:+"$option"} >/dev/null 2>"$dir/err"; then
    fail "$png is saved as an icon file${option:+ with $option}"
  elif [ -e refused.icn ]; then
    fail "$png refused as an icon file${option:+ with $option}, but a file is left"
  elif ! grep -qF "$reason" "$dir/err"; then
    fail "$png refused, not for \"$reason\": $(said)"
  fi
done

[ $failed -eq 0 ] || exit 1
echo "pixbuf loader: $count icons drawn by the thumbnailer and read, 4 files refused, saving as expected"
