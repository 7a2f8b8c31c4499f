# tools_on_path.sh - sourced by the tests that run commands as a user types
# them. put_tools_on_path DIR PIXDUMP PIXPACK [EMULATOR...] puts `pixdump`
# and `pixpack` first on PATH, from DIR, and the filters `icntopbm` and
# `pbmtoicn` that the build made beside pixdump, each started by a cross
# build's emulator when there is one.

# Each word single-quoted for the shell, quotes within it escaped.
quoted_words() {
  for word in "$@"; do
    printf " '%s'" "$(printf '%s' "$word" | sed "s/'/'\\\\''/g")"
  done
}

# Writes DIR/NAME, which starts PROGRAM (after the emulator's words).
put_tool() {
  tool_dir=$1 tool_name=$2 tool_program=$3
  shift 3
  printf '#!/bin/sh\nexec%s "$@"\n' "$(quoted_words "$@" "$tool_program")" \
    >"$tool_dir/$tool_name"
  chmod +x "$tool_dir/$tool_name"
}

put_tools_on_path() {
  tools_dir=$1 tools_pixdump=$2 tools_pixpack=$3
  shift 3
  mkdir -p "$tools_dir"
  put_tool "$tools_dir" pixdump "$tools_pixdump" "$@"
  put_tool "$tools_dir" pixpack "$tools_pixpack" "$@"
  # The Windows programs end in .exe, and so do the filters beside them.
  tools_suffix=
  case $tools_pixdump in *.exe) tools_suffix=.exe ;; esac
  for filter in icntopbm pbmtoicn; do
    put_tool "$tools_dir" "$filter" \
      "$(dirname "$tools_pixdump")/$filter$tools_suffix" "$@"
  done
  PATH="$tools_dir:$PATH"
  export PATH
}
