#!/usr/bin/env bash
# Builds kwilt and converts the bundled example paper; the LaTeX goes to
# standard output.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" >&2
cd "$root"
cmake --preset default >&2
cmake --build --preset default --target kwilt -j"$(nproc)" >&2
build/kwilt examples/paper.ms
