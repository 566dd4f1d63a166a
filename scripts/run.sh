#!/usr/bin/env bash
# The local demo: installs what is missing, builds, starts the test game server on 127.0.0.1 and the test
# lobby, which starts the client at a table where the server's robots take the other chairs. Closing the
# client's window (or an interrupt in this terminal) ends the lobby and the server.
#   scripts/run.sh [build-dir]
# The client keeps its INI, log and skin choice in <build-dir>/demo/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target kmqt testserver testlobby

demo="$build/demo"
mkdir -p "$demo"
ln -sfn "$build/client/skins" "$demo/skins"

server_out="$demo/testserver.out"
: >"$server_out"
"$build/tools/testserver/testserver" --port 0 --table >"$server_out" 2>&1 &
server_pid=$!
stop_server() {
  if kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
}
trap stop_server EXIT

port=""
for _ in $(seq 100); do
  port=$(sed -n 's/^testserver listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$server_out")
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "run: the test server did not start" >&2
  cat "$server_out" >&2
  exit 1
fi
echo "run: test server on 127.0.0.1:$port"

# The lobby waits as long as the player stays at the table (a day at most), then ends with the client.
status=0
KMQT_APP_DIR="$demo" "$build/tools/testlobby/testlobby" --client "$build/client/kmqt" --port "$port" \
  --title "测试桌 3" --timeout 86400000 --log "$demo/testlobby.log" || status=$?
stop_server
echo "run: done (lobby ended with $status)"
exit "$status"
