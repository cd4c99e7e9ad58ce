#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over every source file of the project that the build
# folder ($1, default build/) compiles, and fails on any finding. The folder must have been built,
# as some headers are generated.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
# Files generated into the build folder are left out.
run-clang-tidy -quiet -p "$dir" -j "$(nproc)" "^$PWD/(bench|core|engine|fuzz|pack|platform|runtime|tests)/" \
  >"$log" 2>&1 || status=$?
# clang-tidy colours its findings; the log keeps plain text.
sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -v -e '^[0-9]* warnings\? generated' -e '^Suppressed [0-9]* warnings' -e '^Use -header-filter=' \
  -e '^[0-9]* warnings\? treated as errors' -e '^clang-tidy-14 ' -e '^$' || true
exit "$status"
