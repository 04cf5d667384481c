#!/usr/bin/env bash
# Builds kwilt and runs every test twice: a normal build, then a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, where any report fails
# (real documents are converted there too). Then a short run of each fuzzer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
jobs=$(nproc)

echo "== normal build"
cmake -S "$root" -B "$root/build" -DKWILT_TESTS=ON -DKWILT_LATEX_CORPUS=ON
cmake --build "$root/build" -j"$jobs"
ctest --test-dir "$root/build" --output-on-failure -j"$jobs"

echo "== sanitizer build"
# The corpus compile with LaTeX ran in the normal build; here it would only
# repeat the same LaTeX work.
cmake -S "$root" -B "$root/build-sanitize" -DKWILT_TESTS=ON -DKWILT_SANITIZE=ON \
  -DCMAKE_BUILD_TYPE=Debug -DKWILT_LATEX_CORPUS=OFF
cmake --build "$root/build-sanitize" -j"$jobs"
ASAN_OPTIONS=abort_on_error=0:detect_leaks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-sanitize" --output-on-failure -j"$jobs"

echo "== fuzz smoke"
# Each libFuzzer target for about a minute; any finding fails the run.
"$root/scripts/fuzz.sh" 60
