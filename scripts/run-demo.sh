#!/usr/bin/env bash
# Installs what is needed, builds, packages the demo application in examples/demo and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
build/bin/velarin-pack -o build/velarin-demo examples/demo
echo "Packaged demo: $(pwd)/build/velarin-demo"
echo "Starting it. The page decides when its window may close: press its close box twice."
exec build/velarin-demo
