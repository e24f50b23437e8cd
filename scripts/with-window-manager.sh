#!/usr/bin/env bash
# Runs a command on the current X display with Openbox managing its windows, as on a desktop:
# window managers map, frame and expose windows in their own time.
set -uo pipefail
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
trap 'kill $manager 2>/dev/null' EXIT
for _ in $(seq 50); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    "$@"
    exit
  fi
  sleep 0.1
done
echo "openbox did not start on display ${DISPLAY:-}" >&2
exit 1
