#!/usr/bin/env bash
# Runs the whole suite again and again with every processor kept busy, and lists each test that failed
# with how many rounds it failed in. A test that passes here does not hang on the machine's speed.
#   scripts/soak.sh [build-dir] [rounds]      rounds: SOAK_ROUNDS, default 6
# KMQT_JOBS bounds the build and test jobs (default: one per processor). The burners, one per processor
# (SOAK_BURNERS), run at the niceness SOAK_NICE (default 0, as busy as the tests) and end with the script,
# or after SOAK_BURN_SECONDS (default 4 hours) should the script itself be killed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
rounds=${2:-${SOAK_ROUNDS:-6}}
jobs=${KMQT_JOBS:-$(nproc)}
burners=${SOAK_BURNERS:-$(nproc)}
if [ ! -f "$build/CMakeCache.txt" ]; then
  bash "$root/scripts/setup.sh"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "$jobs"

burner_pids=()
stop_burners() {
  for pid in "${burner_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${burner_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  burner_pids=()
}
trap stop_burners EXIT
for ((i = 0; i < burners; i++)); do
  nice -n "${SOAK_NICE:-0}" timeout "${SOAK_BURN_SECONDS:-14400}" sh -c 'while :; do :; done' &
  burner_pids+=("$!")
done

logs="$build/soak"
rm -rf "$logs"
mkdir -p "$logs"
export QT_QPA_PLATFORM=offscreen
for ((r = 1; r <= rounds; r++)); do
  start=$(date +%s)
  status=passed
  # shellcheck disable=SC2086
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" --timeout 300 ${KMQT_CTEST_ARGS:-} \
    >"$logs/round-$r.log" 2>&1 || status=failed
  failed="$build/Testing/Temporary/LastTestsFailed.log"
  : >"$logs/failed-$r.txt"
  if [ "$status" = failed ] && [ -f "$failed" ]; then
    cut -d: -f2- "$failed" >"$logs/failed-$r.txt"
  fi
  summary=$(grep -E '^[0-9]+% tests passed' "$logs/round-$r.log" || echo "no summary (see $logs/round-$r.log)")
  echo "soak round $r/$rounds: $summary ($(($(date +%s) - start)) s, $burners burners)"
  if [ "$status" = failed ] && [ ! -s "$logs/failed-$r.txt" ]; then
    echo "ctest failed without a failed test (see $logs/round-$r.log)" >"$logs/failed-$r.txt"
  fi
done
stop_burners

echo "== soak: tests that failed (rounds failed in, of $rounds)"
if cat "$logs"/failed-*.txt | grep -q .; then
  cat "$logs"/failed-*.txt | sort | uniq -c | sort -rn
  exit 1
fi
echo "none"
