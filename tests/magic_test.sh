#!/bin/sh
# magic_test.sh - file(1) with the icon file's magic entry (man/icn.magic):
# an icon file of the gallery by its content, whatever its name, with its
# MIME type; a file with the header that is cut or longer named as no icon
# file; a text picture as text.
#   magic_test.sh SOURCE_DIR
set -eu
source_dir=$1
command -v file >/dev/null || { echo "file is not installed (package file)"; exit 77; }
magic="$source_dir/man/icn.magic"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
expect() {  # expect FILE WORDS...: what file -b says of FILE
  name=$1
  shift
  said=$(file -b -m "$magic" "$name" 2>&1)
  [ "$said" = "$*" ] || { echo "FAIL: $name: \"$said\", not \"$*\""; failed=1; }
}
for icon in "$source_dir"/examples/*.icn; do
  cp "$icon" "$work/no-extension"
  expect "$icon" pixtools icon file, 44 x 32 pixels, monochrome
  expect "$work/no-extension" pixtools icon file, 44 x 32 pixels, monochrome
done
head -c 199 "$source_dir/examples/face.icn" >"$work/cut.icn"
expect "$work/cut.icn" pixtools icon file header, shorter than an icon file "(cut)"
{ cat "$source_dir/examples/face.icn"; printf '\0'; } >"$work/long.icn"
expect "$work/long.icn" pixtools icon file header, longer than an icon file
type=$(file -b --mime-type -m "$magic" "$source_dir/examples/face.icn")
[ "$type" = image/x-pixtools-icn ] || { echo "FAIL: MIME type $type"; failed=1; }
said=$(file -b -m "$magic" "$source_dir/examples/face.txt")
case $said in
  *text*) ;;
  *) echo "FAIL: face.txt: $said"; failed=1 ;;
esac
[ $failed -eq 0 ] && echo "file(1) with icn.magic: every icon file and no other"
exit $failed
