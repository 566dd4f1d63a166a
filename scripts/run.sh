#!/usr/bin/env bash
# The local demo: installs what is missing, builds, starts the test game server on 127.0.0.1 and the test
# lobby, which starts the client at a table where the server's robots take the other chairs. Closing the
# client's window (or an interrupt in this terminal) ends the lobby and the server.
#   scripts/run.sh [build-dir]
# The client keeps its INI, log and skin choice in <build-dir>/demo/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
# Absolute, since the client's folder links the build's skins by it.
mkdir -p "$build"
build=$(cd "$build" && pwd)

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target kmqt testserver testlobby

# shellcheck source=lib/demo.sh
. "$root/scripts/lib/demo.sh"
demo="$build/demo"
demo_prepare "$build" "$demo"
demo_start_server "$build" "$demo"
trap demo_stop_server EXIT
port=$demo_port
echo "run: test server on 127.0.0.1:$port"

# The lobby waits as long as the player stays at the table (a day at most), then ends with the client.
status=0
KMQT_APP_DIR="$demo" "$build/tools/testlobby/testlobby" --client "$build/client/kmqt" --port "$port" \
  --title "测试桌 3" --timeout 86400000 --log "$demo/testlobby.log" || status=$?
demo_stop_server
echo "run: done (lobby ended with $status)"
exit "$status"
