#!/usr/bin/env bash
# The speed figures of bench/README.md, in one run: the codec against the bare primitives, a request's
# round trip against a raw ping-pong (both ends on one CPU, then on two), and the wake-ups of a seated,
# idle client over 20 s. Prints the tables that the README quotes.
#   scripts/bench.sh [build-dir]
# KMQT_JOBS bounds the build jobs, KMQT_BENCH_REPS the repetitions whose medians are quoted (default 5),
# KMQT_BENCH_CPUS the two processors to pin to (default: the last two), KMQT_BENCH_ONLY one of codec,
# connection or idle.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
jobs=${KMQT_JOBS:-$(nproc)}
reps=${KMQT_BENCH_REPS:-5}
only=${KMQT_BENCH_ONLY:-}
last=$(($(nproc) - 1))
cpus=${KMQT_BENCH_CPUS:-"$((last > 0 ? last - 1 : 0)),$last"}
one=${cpus##*,}

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs" --target bench_codec bench_connection kmqt testserver testlobby
out="$build/bench-results"
mkdir -p "$out"

run() { # name, cpu list, binary, arguments...
  local name=$1 cpu=$2 binary=$3
  shift 3
  taskset -c "$cpu" "$build/bench/$binary" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_format=json "$@" >"$out/$name.json"
}

table() { # json file, title, first column
  python3 - "$@" <<'PY'
import json, sys
path, title, first = sys.argv[1:4]
rows = [b for b in json.load(open(path))["benchmarks"] if b.get("aggregate_name") == "median"]
print(f"\n{title} (medians)\n")
print(f"| {first} | ours (ns) | raw (ns) | ratio | ours switches | raw switches |" if "ours_cs" in rows[0] else
      f"| {first} | ours (ns) | raw (ns) | ratio |")
print("|---|---:|---:|---:|" + ("---:|---:|" if "ours_cs" in rows[0] else ""))
for b in rows:
    name = b["run_name"].replace("/manual_time", "")
    line = f"| {name} | {b['ours_ns']:.0f} | {b['raw_ns']:.0f} | {b['ratio']:.2f} |"
    if "ours_cs" in b:
        line += f" {b['ours_cs']:.2f} | {b['raw_cs']:.2f} |"
    print(line)
PY
}

if [ -z "$only" ] || [ "$only" = codec ]; then
  run codec "$one" bench_codec --benchmark_min_time=0.2
  table "$out/codec.json" "Codec, pinned to CPU $one" "path/size"
fi

if [ -z "$only" ] || [ "$only" = connection ]; then
  run roundtrip-one "$one" bench_connection --benchmark_filter=RoundTrip --benchmark_min_time=1
  run roundtrip-two "$cpus" bench_connection --benchmark_filter=RoundTrip --benchmark_min_time=1
  table "$out/roundtrip-one.json" "Round trip, every thread on CPU $one" "benchmark"
  table "$out/roundtrip-two.json" "Round trip, on CPUs $cpus" "benchmark"
fi

if [ -z "$only" ] || [ "$only" = idle ]; then
  bash "$root/scripts/bench-idle.sh" "$build" | tee "$out/idle.txt"
fi
