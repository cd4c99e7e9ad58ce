#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/, then runs each for SECONDS (default 20) on a copy
# of its seed corpus. Fails when any target finds a crash, a leak, undefined behaviour, a broken
# property, a hang or an input that exhausts memory; the input is kept in build-fuzz/artifacts/.
#
#   scripts/run-fuzzers.sh [SECONDS]
#
# Inputs found along the way stay in build-fuzz/corpus/<target>/, so a later run goes on from
# them.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
build=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -DVELARIN_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)"

# Per target: extra libFuzzer flags, and ASan options beyond the common ones.
#  - Inputs stay at 4 KiB: enough for every format's structure, small enough that each run
#    tries many of them.
#  - archive: the only target that opens damaged encrypted entries, so it needs full
#    allocation stacks for the suppression of libzip's own leak (see fuzz/lsan.supp).
declare -A flags=([bridge]="-dict=fuzz/bridge.dict" [menu]="-dict=fuzz/bridge.dict")
declare -A asan=([archive]="fast_unwind_on_malloc=0")

failed=()
targets=()
for binary in "$build"/bin/fuzz_*; do
  target="${binary##*/fuzz_}"
  targets+=("$target")
  corpus="$build/corpus/$target"
  mkdir -p "$corpus" "$build/artifacts"
  echo "== fuzz_$target: ${seconds}s"
  # New inputs go to the first folder; the seeds in the tree are only read.
  if ! ASAN_OPTIONS="detect_leaks=1:${asan[$target]:-}" \
      LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0" \
      UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
      "$binary" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" ${flags[$target]:-} \
        "$corpus" "fuzz/corpus/$target" > "$build/artifacts/$target.log" 2>&1; then
    failed+=("$target")
    tail -n 60 "$build/artifacts/$target.log"
  fi
  grep -E "^(Done|stat::number_of_executed_units|stat::peak_rss_mb)" "$build/artifacts/$target.log" || true
done

if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets were built" >&2
  exit 1
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets with findings: ${failed[*]} (inputs and logs in $build/artifacts/)" >&2
  exit 1
fi
echo "fuzz targets clean: ${targets[*]}"
