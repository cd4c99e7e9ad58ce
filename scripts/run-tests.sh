#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the unit and end-to-end tests of the
# normal build, then the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
scripts/build.sh build-asan -DVELARIN_SANITIZE=ON -DVELARIN_BENCH=OFF
(cd build-asan && ctest --output-on-failure -L unit -j "$(nproc)")
(cd build && ctest --output-on-failure -j "$(nproc)")
