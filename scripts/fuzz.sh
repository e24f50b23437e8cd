#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for the given seconds, on a copy of its seed corpus.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-600}
root=$(cd "$(dirname "$0")/.." && pwd)
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target"); name=${name#fuzz_}
  work=$(mktemp -d)
  [ -d "$root/fuzz/corpus/$name" ] && cp -r "$root/fuzz/corpus/$name/." "$work/"
  # A target may be seeded from the corpora of others, one name a line in <name>.from.
  if [ -f "$root/fuzz/corpus/$name.from" ]; then
    while IFS= read -r seeds; do cp -r "$root/fuzz/corpus/$seeds/." "$work/"; done < "$root/fuzz/corpus/$name.from"
  fi
  echo "== $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 "$work" 2>&1 | tail -n 12
  rm -rf "$work"
done
