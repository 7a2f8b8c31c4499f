# tools_on_path.sh - sourced by the tests that run commands as a user types
# them. put_tools_on_path DIR PIXDUMP PIXPACK [EMULATOR...] puts `pixdump`
# and `pixpack` first on PATH, from DIR, started by a cross build's emulator
# when there is one.

# Each word single-quoted for the shell, quotes within it escaped.
quoted_words() {
  for word in "$@"; do
    printf " '%s'" "$(printf '%s' "$word" | sed "s/'/'\\\\''/g")"
  done
}

put_tools_on_path() {
  tools_dir=$1 tools_pixdump=$2 tools_pixpack=$3
  shift 3
  mkdir -p "$tools_dir"
  printf '#!/bin/sh\nexec%s "$@"\n' "$(quoted_words "$@" "$tools_pixdump")" \
    >"$tools_dir/pixdump"
  printf '#!/bin/sh\nexec%s "$@"\n' "$(quoted_words "$@" "$tools_pixpack")" \
    >"$tools_dir/pixpack"
  chmod +x "$tools_dir/pixdump" "$tools_dir/pixpack"
  PATH="$tools_dir:$PATH"
  export PATH
}
