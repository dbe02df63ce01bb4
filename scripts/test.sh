#!/usr/bin/env bash
# The test command: installs what is missing, configures, builds and runs every test, then
# builds again with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test there.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-"$top/build"}
asan_build=${ASAN_BUILD_DIR:-"$top/build-asan"}

run_tests() {
    (cd "$1" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 \
        --parallel "$(nproc)")
}

BUILD_DIR=$build "$top/scripts/build.sh"
run_tests "$build"

# Any sanitizer report fails its test: UBSan stops the program, ASan and LeakSanitizer too.
BUILD_DIR=$asan_build "$top/scripts/build.sh" -DVELKOR_SANITIZE=ON
UBSAN_OPTIONS=print_stacktrace=1 run_tests "$asan_build"
