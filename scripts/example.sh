#!/usr/bin/env bash
# Builds kwilt and converts the bundled example paper; the LaTeX goes to
# standard output.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" >&2
cmake -S "$root" -B "$root/build" -DKWILT_TESTS=OFF >&2
cmake --build "$root/build" --target kwilt -j"$(nproc)" >&2
cd "$root"
build/kwilt examples/paper.ms
