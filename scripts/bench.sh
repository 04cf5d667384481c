#!/usr/bin/env bash
# Builds kwilt with the benchmark in build-bench (the bench preset: the same
# optimisation as the normal build) and runs it; extra arguments go to the
# benchmark, for example --benchmark_filter=Corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" libbenchmark-dev
cd "$root"
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)"
"$root/build-bench/bench/kwilt_bench" --benchmark_counters_tabular=true "$@"
