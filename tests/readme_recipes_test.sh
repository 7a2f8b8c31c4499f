#!/bin/sh
# readme_recipes_test.sh - every recipe of the README run as it is written:
# each `sh` block, in a fresh directory with the built tools first on PATH,
# once with no terminal at all and once at a pseudo-terminal. Each must
# succeed, command by command, and neither ask a question (which would stop
# it at a terminal) nor report an error. The picture the README opens with
# must be what its command draws.
#
# The blocks under "Quick start", "Install", "Machines and compilers" and
# "Windows" build, install or cross-build the project from its clone, and
# are not run here: .ci/run runs the quick start's commands, .ci/cross and
# .ci/windows, and .ci/packaging the Debian package's.
#
# A recipe that runs gdk-pixbuf's thumbnailer finds the build's gdk-pixbuf
# loader, PIXTOOLS_PIXBUF_LOADER in the environment, as an installed one, with
# the icon file's type from cmake/pixtools-mime.xml; without that loader it is
# not run (and says so).
#   readme_recipes_test.sh PIXDUMP PIXPACK SOURCE_DIR [EMULATOR...]
# A cross build's emulator command, when given, starts each tool.
set -eu
pixdump=$1 pixpack=$2 source_dir=$3
shift 3
command -v pnmtopng >/dev/null || { echo "netpbm is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/blocks"
. "$source_dir/tests/tools_on_path.sh"
put_tools_on_path "$work/bin" "$pixdump" "$pixpack" "$@"

# The sh blocks, one file each, numbered with their first line in the README.
awk -v out="$work/blocks" '
  /^## / { section = substr($0, 4) }
  /^```/ && inside { inside = 0; close(file); next }
  /^```sh$/ && section != "Quick start" && section != "Install" &&
      section != "Machines and compilers" && section != "Windows" {
    inside = 1; file = sprintf("%s/%03d.sh", out, NR + 1); next
  }
  inside { print > file }
' "$source_dir/README.md"
count=$(ls "$work/blocks" | wc -l)
[ "$count" -gt 0 ] || { echo "no recipe found in the README"; exit 1; }

# The loader, listed as gdk-pixbuf's own loaders are, and the icon file's
# type in a database of types. A loader built with the sanitizers cannot
# be loaded by gdk-pixbuf's programs, which are built without them.
no_loader=
loader=${PIXTOOLS_PIXBUF_LOADER:-}
if [ -z "$loader" ]; then
  no_loader="this build has no gdk-pixbuf loader"
elif ldd "$loader" | grep -qE 'lib(asan|ubsan)\.so'; then
  no_loader="the loader is built with the sanitizers"
elif ! command -v gdk-pixbuf-thumbnailer >/dev/null || ! command -v update-mime-database >/dev/null; then
  no_loader="gdk-pixbuf-thumbnailer or update-mime-database is not installed"
else
  export GDK_PIXBUF_MODULE_FILE="$work/loaders.cache"
  export XDG_DATA_DIRS="$work/share:/usr/share" XDG_DATA_HOME="$work/data"
  "$PIXTOOLS_PIXBUF_QUERY_LOADERS" "$loader" >"$GDK_PIXBUF_MODULE_FILE"
  mkdir -p "$work/share/mime/packages"
  cp "$source_dir/cmake/pixtools-mime.xml" "$work/share/mime/packages/pixtools.xml"
  update-mime-database "$work/share/mime"
fi

failed=0
fail() { echo "FAIL: README line $1 $2:"; cat "$3"; echo; failed=1; }

# The loops over a directory's icons take every icon file, whatever the
# case of its extension (the recipes make one named OLD.ICN): the contact
# sheet has a figure for each, labelled without its extension, and the
# inversion inverts each, as the block's first line laid them out.
does_what_it_says() {
  icons=$(ls | grep -ci '\.icn$')
  if grep -q '> icons.html' "$1"; then
    [ "$(grep -c '<figure>' icons.html)" -eq "$icons" ] &&
      grep -q '<figcaption>OLD</figcaption>' icons.html ||
      { echo "icons.html:"; cat icons.html; return 1; }
  fi
  if grep -q 'pnminvert' "$1"; then
    before=$(mktemp -d)
    (cd "$before" && head -n 1 "$1" | bash -e)
    for icon in "$before"/*; do
      icntopbm "$icon" | pnminvert | pbmtoicn | cmp -s - "$(basename "$icon")" ||
        { echo "$(basename "$icon") is not inverted"; return 1; }
    done
    rm -rf "$before"
  fi
}
for block in "$work/blocks"/*.sh; do
  line=$(basename "$block" .sh | sed 's/^0*//')
  if [ -n "$no_loader" ] && grep -q 'gdk-pixbuf-thumbnailer' "$block"; then
    echo "README line $line not run: $no_loader"
    count=$((count - 1))
    continue
  fi
  for where in "without a terminal" "at a terminal"; do
    dir="$work/run"
    rm -rf "$dir" && mkdir "$dir"
    log="$work/log"
    status=0
    if [ "$where" = "at a terminal" ]; then
      # script gives the recipe a pseudo-terminal of its own; at the end of
      # its standard input it types Ctrl-D, which a question takes for no.
      (cd "$dir" && timeout 60 script -qec "bash -e -o pipefail $block" /dev/null \
        </dev/null >"$log" 2>&1) || status=$?
    else
      (cd "$dir" && timeout 60 setsid -w bash -e -o pipefail "$block" \
        </dev/null >"$log" 2>&1) || status=$?
    fi
    if [ $status -ne 0 ]; then
      fail "$line" "$where, status $status" "$log"
    elif grep -q 'Overwrite?' "$log"; then
      fail "$line" "$where, asks a question" "$log"
    elif grep -q 'error : ' "$log"; then
      fail "$line" "$where, reports an error" "$log"
    elif ! (cd "$dir" && does_what_it_says "$block") >"$log" 2>&1; then
      fail "$line" "$where, does not do what it says" "$log"
    fi
  done
done

# The opening picture: the block whose first line is "$ command".
awk '
  /^```$/ && !inside { inside = 1; first = 1; next }
  /^```$/ && inside { exit }
  inside && first && /^\$ / { command = substr($0, 3); first = 0; next }
  inside && command != "" { print > "/dev/stderr" }
  inside { first = 0 }
  END { print command }
' "$source_dir/README.md" 2>"$work/shown" >"$work/command"
(cd "$source_dir" && sh -c "$(cat "$work/command")") | tr -d '\r' >"$work/drawn"
if ! cmp -s "$work/shown" "$work/drawn"; then
  echo "FAIL: the README's opening picture is not what $(cat "$work/command") draws"
  diff "$work/shown" "$work/drawn" || true
  failed=1
fi

[ $failed -eq 0 ] || exit 1
echo "readme recipes: all $count ran clean, with and without a terminal"
