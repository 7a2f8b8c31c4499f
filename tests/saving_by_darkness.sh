# saving_by_darkness.sh - sourced by the tests of the image loaders: a
# picture saved as an icon file has a pixel on where it is darker than half
# of white, by its luma, a pixel that is not opaque taken as drawn over
# white.
#   check_saving_by_darkness SAVE...   runs SAVE... PNG saved.icn icn in
#                                      the current directory for each case
# The caller gives fail (which counts a failure), $icntopbm and $dir, a
# directory for scratch files.
# shellcheck shell=sh disable=SC2154
check_saving_by_darkness() {
  # The top row holds the cases, the rest is white: grey 127 and 128, red,
  # green, blue, black.
  awk 'BEGIN {
    print "P3\n44 32\n255"
    n = split("127 127 127 128 128 128 255 0 0 0 255 0 0 0 255 0 0 0", c, " ")
    for (i = 0; i < 44 * 32; i++)
      print (3 * i < n ? c[3 * i + 1] " " c[3 * i + 2] " " c[3 * i + 3] : "255 255 255")
  }' | pnmtopng -quiet >colours.png
  # Black everywhere, with alpha 0, 127, 128 and 255 at the start of the
  # top row and 255 elsewhere.
  awk 'BEGIN {
    print "P2\n44 32\n255"
    n = split("0 127 128 255", a, " ")
    for (i = 0; i < 44 * 32; i++) print (i < n ? a[i + 1] : 255)
  }' >alpha.pgm
  ppmmake black 44 32 | pnmtopng -quiet -alpha=alpha.pgm >alpha.png
  zeros=00000000000000000000000000000000000000000000
  ones=11111111111111111111111111111111111111111111
  for case in "colours.png:101011${zeros#??????}:$zeros" \
              "alpha.png:0011${ones#????}:$ones"; do
    png=${case%%:*} rows=${case#*:}
    first=${rows%%:*} rest=${rows#*:}
    { printf 'P1\n44 32\n%s\n' "$first"
      i=1; while [ $i -lt 32 ]; do echo "$rest"; i=$((i + 1)); done; } >want.txt
    rm -f saved.icn
    if ! "$@" "$png" saved.icn icn >/dev/null 2>"$dir/err"; then
      fail "$png cannot be saved as an icon file: $(sed '/^$/d' "$dir/err")"
    elif ! "$icntopbm" -plain saved.icn | diff want.txt - >"$dir/diff"; then
      fail "$png saved as an icon file has other pixels:"
      cat "$dir/diff"
    fi
  done
}
