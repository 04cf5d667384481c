#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them all at once for a
# bounded time (seconds, default 60), so the run takes that long whatever
# the number of targets. Any crash, sanitizer
# report, leak or slow input fails the run; the input that caused it is left
# in build-fuzz/findings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$root/build-fuzz"
targets=(translate_fuzzer document_fuzzer groff_fuzzer)

cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"

mkdir -p "$build/findings"
pids=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  echo "== fuzzing $target for ${seconds}s"
  # The corpus directory grows from run to run; the seeds (the tests'
  # inputs and the regression documents) are read only.
  "$build/fuzz/$target" -max_total_time="$seconds" -max_len=32765 -timeout=20 \
    -rss_limit_mb=2048 -dict="$root/fuzz/kwilt.dict" -print_final_stats=1 \
    -artifact_prefix="$build/findings/$target-" \
    "$corpus" "$build/fuzz/seeds/$target" >"$build/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  log="$build/$target.log"
  if wait "${pids[$i]}"; then
    echo "== $target"
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
  else
    tail -n 60 "$log"
    echo "$target found a fault: the input is in $build/findings; fix it and" \
      "copy the input into tests/regress/ as it is" >&2
    failed=1
  fi
done
exit "$failed"
