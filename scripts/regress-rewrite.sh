#!/usr/bin/env bash
# Writes the expected files of the -g golden tree (tests/groff/regress) from
# the current build: what each case makes now becomes what it must make.
# Run it only after reading the failures it would silence, and read its
# diff (git diff tests/groff/regress) before committing it.
#
#   scripts/regress-rewrite.sh [BUILD_DIR] [CASE_FILTER]
#
# BUILD_DIR is build/ unless given; CASE_FILTER limits the rewrite to
# cases whose test name matches (a GoogleTest pattern such as 'man_TP_*').
# A case with no expected file yet gets a .tree; a case's .err is written
# when it has messages and removed when it has none.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
filter=${2:-*}
cmake --build "$build" -j2 --target kwilt_tests
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
KWILT_REGRESS_REWRITE=1 "$build/tests/kwilt_tests" \
  --gtest_filter="Regress/Golden.Matches/$filter" >"$log" 2>&1 || status=$?
grep '^rewrote ' "$log" || echo "nothing rewritten"
if [ "$status" -ne 0 ]; then
  # A case the runner refuses (a bad args file, .lines beside .tree) is
  # left as it is.
  grep -B1 -A4 'Failure' "$log" >&2 || cat "$log" >&2
  echo "regress-rewrite: some cases were not rewritten" >&2
  exit 1
fi
git -C "$root" status --short -- tests/groff/regress
echo "Now read the diff: git diff tests/groff/regress"
