#!/usr/bin/env bash
# Builds kwilt and runs every test twice: a normal build, then a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, where any report fails
# (real documents are converted there too). Then a short run of each fuzzer.
# The builds are the presets of CMakePresets.json, warnings as errors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
jobs=$(nproc)
cd "$root"

echo "== normal build"
cmake --preset default
cmake --build --preset default -j"$jobs"
ctest --preset default -j"$jobs"

echo "== sanitizer build"
# The corpus compile with LaTeX ran in the normal build; here it would only
# repeat the same LaTeX work.
cmake --preset sanitize
cmake --build --preset sanitize -j"$jobs"
ctest --preset sanitize -j"$jobs"

echo "== fuzz smoke"
# Each libFuzzer target for about a minute; any finding fails the run.
"$root/scripts/fuzz.sh" 60
