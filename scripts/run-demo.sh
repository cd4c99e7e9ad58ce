#!/usr/bin/env bash
# Installs what is needed, builds, packages the demo application in examples/demo and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
build/bin/velarin-pack -o build/velarin-demo examples/demo
echo "Packaged demo: $(pwd)/build/velarin-demo"
echo "The runtime cannot open its window yet; started now, it reports what it read from its archive:"
build/velarin-demo
