#!/usr/bin/env bash
# Installs what is needed, checks the code's layout, builds, checks the code with clang-tidy, and
# runs every test: the unit tests under AddressSanitizer and UndefinedBehaviorSanitizer, each fuzz
# target for a short while, then the unit and end-to-end tests of the normal build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh
scripts/build.sh build
scripts/check-lint.sh build
# Only what the unit tests need is built with the sanitizers.
cmake -S . -B build-asan -DVELARIN_SANITIZE=ON -DVELARIN_BENCH=OFF >/dev/null
cmake --build build-asan -j "$(nproc)" --target velarin-unit-tests
(cd build-asan && ctest --output-on-failure -L unit -j "$(nproc)")
scripts/run-fuzzers.sh 20
(cd build && ctest --output-on-failure -j "$(nproc)")
