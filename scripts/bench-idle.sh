#!/usr/bin/env bash
# How often a seated, idle client wakes: the test server with its robots, the test lobby and the client
# (offscreen), then the voluntary context switches of every client thread over 20 s once the client has
# its table data and has settled. Expects built targets (scripts/bench.sh builds them).
#   scripts/bench-idle.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
seconds=${KMQT_IDLE_SECONDS:-20}
work=$(mktemp -d)
cleanup() {
  [ -n "${lobby_pid:-}" ] && kill -TERM "$lobby_pid" 2>/dev/null || true
  [ -n "${server_pid:-}" ] && kill -TERM "$server_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
ln -sfn "$build/client/skins" "$work/skins"

"$build/tools/testserver/testserver" --port 0 --table >"$work/server.out" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/^testserver listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/server.out")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "bench-idle: the test server did not start" >&2; exit 1; }

QT_QPA_PLATFORM=offscreen KMQT_APP_DIR="$work" "$build/tools/testlobby/testlobby" --client "$build/client/kmqt" \
  --port "$port" --title "idle" --timeout $(((seconds + 60) * 1000)) --log "$work/lobby.log" >"$work/lobby.out" 2>&1 &
lobby_pid=$!
for _ in $(seq 300); do
  grep -q "sent the table data" "$work/lobby.log" 2>/dev/null && break
  sleep 0.1
done
grep -q "sent the table data" "$work/lobby.log" || { echo "bench-idle: the client got no table" >&2; exit 1; }
client=$(pgrep -P "$lobby_pid" -x kmqt | head -1)
[ -n "$client" ] || { echo "bench-idle: no client process" >&2; exit 1; }
sleep 5 # entering the table, first paints

switches() { # prints "tid name count" per thread
  for status in /proc/"$client"/task/*/status; do
    awk '/^Name:/{name=$2} /^Pid:/{tid=$2} /^voluntary_ctxt_switches:/{print tid, name, $2}' "$status" 2>/dev/null
  done | sort
}
switches >"$work/before"
sleep "$seconds"
switches >"$work/after"
echo
echo "Idle client, $seconds s seated (voluntary context switches)"
echo
echo "| thread | name | wake-ups | per second |"
echo "|---:|---|---:|---:|"
join "$work/before" "$work/after" | awk -v s="$seconds" '
  { n = $5 - $3; total += n; printf "| %s | %s | %d | %.1f |\n", $1, $2, n, n / s }
  END { printf "| all | | %d | %.1f |\n", total, total / s }'
