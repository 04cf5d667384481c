#!/usr/bin/env bash
# Builds kwilt with the benchmark in build-bench (the same optimisation as
# the normal build) and runs it; extra arguments go to the benchmark, for
# example --benchmark_filter=Corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" libbenchmark-dev
cmake -S "$root" -B "$root/build-bench" -DKWILT_TESTS=OFF -DKWILT_BENCH=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build-bench" -j"$(nproc)"
"$root/build-bench/bench/kwilt_bench" --benchmark_counters_tabular=true "$@"
