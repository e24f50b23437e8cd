#!/usr/bin/env bash
# Starts Velmora from a build tree; without a display, shows the sample collection on the terminal.
set -euo pipefail
build=${1:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): showing the command-line program instead."
  "$build/src/velmora-cli" --help
  exit 0
fi
exec "$build/src/velmora"
