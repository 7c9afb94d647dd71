#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, made for it and ended with it, so that
# programs which move the pointer or press keys can run side by side. The server chooses a
# free display number itself (-displayfd), so many of these can start at once. The screen is
# 1280x1024x24 unless ORBALON_OWN_DISPLAY_SCREEN names another.
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/orbalon-display.XXXXXX")
mkfifo "$dir/number"
Xvfb -displayfd 3 -screen 0 "${ORBALON_OWN_DISPLAY_SCREEN:-1280x1024x24}" -noreset -nolisten tcp \
  3>"$dir/number" \
  >"$dir/log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT
if ! read -r -t 30 number <"$dir/number"; then
  echo "own_display: no virtual display started:" >&2
  cat "$dir/log" >&2
  exit 1
fi
DISPLAY=:$number "$@"
