#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   scripts/test.sh [build-dir] [extra cmake arguments...]
# KMQT_CTEST_ARGS may narrow the run (for example "-L net"); KMQT_JOBS bounds the parallel build and test
# jobs (default: one per processor).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
shift || true
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
jobs=${KMQT_JOBS:-$(nproc)}
cmake --build "$build" -j "$jobs"
export QT_QPA_PLATFORM=offscreen
# shellcheck disable=SC2086
ctest --test-dir "$build" --output-on-failure --no-tests="${KMQT_NO_TESTS:-error}" -j "$jobs" --timeout 300 ${KMQT_CTEST_ARGS:-}
