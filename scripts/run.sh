#!/usr/bin/env bash
# Starts Velmora from a build tree on the sample collection; without a display, shows that
# collection on the terminal.
set -euo pipefail
build=${1:-build}
collection="$build/samples.col"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): showing the sample collection $collection on the terminal."
  echo
  "$build/src/velmora-cli" stats "$collection"
  echo
  echo "Its nodes (level, kind, name, N1..N6, T1..T6, mark):"
  "$build/src/velmora-cli" dump "$collection"
  exit 0
fi
exec "$build/src/velmora" "$collection"
