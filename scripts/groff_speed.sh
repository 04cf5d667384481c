#!/usr/bin/env bash
# Times `kwilt -g -m` against `cat` over the first N installed section 1
# manual pages (default 300, gcloud's generated pages left out): each page
# is unpacked first, then each tool runs once per page, output to
# /dev/null, best of three rounds. The goal is at most twice cat's time.
# Usage: scripts/groff_speed.sh [N] [KWILT_BINARY]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-300}
kwilt=${2:-$root/build/kwilt}
man1=${KWILT_MAN1:-/usr/share/man/man1}

[ -x "$kwilt" ] || { echo "no kwilt at $kwilt: build first" >&2; exit 1; }
pages=$(mktemp -d /tmp/kwilt-speed-XXXXXX)
trap 'rm -rf "$pages"' EXIT

n=0
for page in $(ls "$man1" | grep '\.gz$' | grep -v '^gcloud'); do
  gzip -dc -- "$man1/$page" >"$pages/${page%.gz}" 2>/dev/null || continue
  n=$((n + 1))
  [ "$n" -ge "$count" ] && break
done
bytes=$(cat "$pages"/* | wc -c)

now() { date +%s.%N; }
# Seconds for one round of a command over every page, one process a page.
round() {
  local start
  start=$(now)
  for f in "$pages"/*; do "$@" "$f" >/dev/null 2>&1 || true; done
  awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }'
}
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

# The rounds alternate, so that other work on the machine weighs on both.
cat_s=""
kwilt_s=""
for _ in 1 2 3; do
  cat_s=$(min "$cat_s" "$(round cat)")
  kwilt_s=$(min "$kwilt_s" "$(round "$kwilt" -g -m)")
done
# The translation alone, without the start of a process a page: one run
# over all the pages (read as one document).
start=$(now)
"$kwilt" -g -m "$pages"/* >/dev/null 2>&1 || true
one_s=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')

awk -v n="$n" -v bytes="$bytes" -v c="$cat_s" -v k="$kwilt_s" -v one="$one_s" 'BEGIN {
  printf "pages: %d, %d bytes\n", n, bytes
  printf "cat:          %.3f s\n", c
  printf "kwilt -g -m:  %.3f s  (%.2f x cat; the goal is at most 2)\n", k, k / c
  printf "one run over all pages: %.3f s, %.1f MB/s\n", one, bytes / one / 1e6
}'
