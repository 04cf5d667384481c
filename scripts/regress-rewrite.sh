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
# A case with no expected output yet gets a .tree; a case's .err is
# written when it has messages and removed when it has none.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
filter=${2:-*}
cmake --build "$build" -j2 --target kwilt_tests
KWILT_REGRESS_REWRITE=1 "$build/tests/kwilt_tests" --gtest_brief=1 \
  --gtest_filter="Regress/Golden.Matches/$filter" | grep '^rewrote ' || echo "nothing changed"
git -C "$root" status --short -- tests/groff/regress
