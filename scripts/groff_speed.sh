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

# One round of a command over every page, one process a page: prints the
# seconds of wall clock and of processor time (user and system, the
# children's included), the latter steadier on a busy machine.
TIMEFORMAT='%R %U %S'
round() {
  { time (for f in "$pages"/*; do "$@" "$f" >/dev/null 2>&1 || true; done) ; } 2>&1 |
    awk '{ print $1, $2 + $3 }'
}
# The smaller of two "wall cpu" pairs, field by field.
min() { awk -v a="$1" -v b="$2" 'BEGIN {
  if (a == "") { print b; exit }
  split(a, x, " "); split(b, y, " ")
  print (y[1] < x[1] ? y[1] : x[1]), (y[2] < x[2] ? y[2] : x[2]) }'; }

# The rounds alternate, so that other work on the machine weighs on both.
cat_s=""
kwilt_s=""
for _ in 1 2 3; do
  cat_s=$(min "$cat_s" "$(round cat)")
  kwilt_s=$(min "$kwilt_s" "$(round "$kwilt" -g -m)")
done
# The translation alone, without the start of a process a page: one run
# over all the pages (read as one document).
one_s=$({ time "$kwilt" -g -m "$pages"/* >/dev/null 2>&1 ; } 2>&1 | awk '{ print $1, $2 + $3 }')

awk -v n="$n" -v bytes="$bytes" -v c="$cat_s" -v k="$kwilt_s" -v one="$one_s" 'BEGIN {
  split(c, cs, " "); split(k, ks, " "); split(one, os, " ")
  printf "pages: %d, %d bytes; best of 3 rounds, one process a page\n", n, bytes
  printf "cat:          %.3f s wall, %.3f s cpu\n", cs[1], cs[2]
  printf "kwilt -g -m:  %.3f s wall, %.3f s cpu\n", ks[1], ks[2]
  printf "kwilt / cat:  %.2f wall, %.2f cpu (the goal is at most 2)\n", ks[1] / cs[1], ks[2] / cs[2]
  printf "one run over all pages: %.3f s wall, %.3f s cpu, %.1f MB/s of cpu\n", os[1], os[2],
    bytes / os[2] / 1e6
}'
