#!/usr/bin/env bash
# Fails when an include points up a layer. Layers, lowest first: platform, core, browser, audio,
# the engines (scan, search, report, tools, cover, play, fingerprint) and cli, widgets, the engines' ui/ folders, app.
set -euo pipefail
src=${1:-$(dirname "$0")/../src}

rank() {
  case "$1" in
    platform/*) echo 0 ;; core/*) echo 1 ;; browser/*) echo 2 ;; audio/*) echo 3 ;;
    */ui/*) echo 6 ;;
    scan/* | search/* | report/* | tools/* | cover/* | play/* | fingerprint/*) echo 4 ;;
    cli/*) echo 4 ;; widgets/*) echo 5 ;;
    app/*) echo 7 ;;
    *) echo 99 ;;
  esac
}

status=0
cd "$src"
while IFS= read -r file; do
  own=$(rank "$file")
  while IFS= read -r included; do
    [ -e "$included" ] || continue
    if [ "$(rank "$included")" -gt "$own" ]; then
      echo "$file includes $included, a higher layer" >&2
      status=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||')
exit $status
