#!/usr/bin/env bash
# Installs what is missing, then configures and builds into $BUILD_DIR (default build/).
# Further arguments go to the configure step (test.sh passes -DVELKOR_SANITIZE=ON).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-"$top/build"}
"$top/scripts/deps.sh"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" --parallel
