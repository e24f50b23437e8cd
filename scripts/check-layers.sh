#!/usr/bin/env bash
# Fails when an include points up a layer, or from one engine into another that it may not use.
# Layers, lowest first: platform, core, browser, audio, the engines (scan, search, report, tools,
# cover, play, fingerprint) and cli, widgets, the engines' ui/ folders, app. An engine and its ui/
# folder use the engines listed for it in `uses` below and no other; cli and app use them all.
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

engine() {
  case "$1" in
    scan/* | search/* | report/* | tools/* | cover/* | play/* | fingerprint/*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}

# The other engines an engine uses: the check tool writes its albums' playlists; fingerprints are
# taken of a scanned source and grouped and counted as the duplicate finder and the statistics do;
# the search windows show audio duplicates and the files not fingerprinted.
uses() {
  case "$1" in
    tools) echo "play" ;;
    fingerprint) echo "scan search" ;;
    search) echo "fingerprint" ;;
    *) echo "" ;;
  esac
}

status=0
cd "$src"
while IFS= read -r file; do
  own=$(rank "$file")
  ownEngine=$(engine "$file")
  while IFS= read -r included; do
    [ -e "$included" ] || continue
    if [ "$(rank "$included")" -gt "$own" ]; then
      echo "$file includes $included, a higher layer" >&2
      status=1
    fi
    usedEngine=$(engine "$included")
    uses=$(uses "$ownEngine")
    if [ -n "$ownEngine" ] && [ -n "$usedEngine" ] && [ "$usedEngine" != "$ownEngine" ] &&
       [[ " $uses " != *" $usedEngine "* ]]; then
      echo "$file includes $included: $ownEngine uses no engine but its own${uses:+ and $uses}" >&2
      status=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||')
exit $status
