#!/usr/bin/env bash
# Runs the local demo on a private X screen and writes a picture of the client's main window, so that
# whoever changes a view can look at what it draws.
#   scripts/screenshot.sh [--size WIDTHxHEIGHT] [build-dir] [picture.png]
# The screen is 1024x768 unless told; the picture goes to <build-dir>/screenshot.png unless named.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
size=1024x768
if [ "${1:-}" = "--size" ]; then
  size=$2
  shift 2
fi
build=${1:-"$root/build"}
# Absolute, since the client's folder links the build's skins by it.
mkdir -p "$build"
build=$(cd "$build" && pwd)
picture=${2:-"$build/screenshot.png"}
title="测试桌 3"

# shellcheck source=lib/demo.sh
. "$root/scripts/lib/demo.sh"
# shellcheck source=lib/xvfb.sh
. "$root/scripts/lib/xvfb.sh"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${KMQT_JOBS:-$(nproc)}" --target kmqt testserver testlobby

demo="$build/demo-screenshot"
demo_prepare "$build" "$demo"
lobby_pid=""
finish() {
  if [ -n "$lobby_pid" ] && kill -0 "$lobby_pid" 2>/dev/null; then
    # The client closes its window in order on a terminal's signal; the lobby ends with it.
    for client in $(pgrep -P "$lobby_pid" || true); do kill -TERM "$client" 2>/dev/null || true; done
    wait "$lobby_pid" 2>/dev/null || true
  fi
  demo_stop_server
  xvfb_stop
}
trap finish EXIT

xvfb_start "$size"
demo_start_server "$build" "$demo"
lobby_out="$demo/testlobby.out"
DISPLAY=$xvfb_display QT_QPA_PLATFORM=xcb KMQT_APP_DIR="$demo" "$build/tools/testlobby/testlobby" \
  --client "$build/client/kmqt" --port "$demo_port" --title "$title" --timeout 60000 >"$lobby_out" 2>&1 &
lobby_pid=$!

# The main window, once the table data is in and the window is on the screen.
window=""
for _ in $(seq 600); do
  kill -0 "$lobby_pid" 2>/dev/null || break
  if grep -q "sent the table data" "$lobby_out"; then
    for id in $(xwininfo -display "$xvfb_display" -root -tree | grep -F "\"$title\":" | awk '{print $1}'); do
      if xwininfo -display "$xvfb_display" -id "$id" | grep -q "IsViewable"; then
        window=$id
        break
      fi
    done
    [ -n "$window" ] && break
  fi
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "screenshot: the client's window did not come up" >&2
  cat "$lobby_out" >&2
  exit 1
fi

# The table keeps drawing for a moment after it is shown (panes filled from the pushes): the picture is
# taken once two grabs in a row agree.
previous="$demo/previous.png"
rm -f "$previous"
for _ in $(seq 40); do
  import -display "$xvfb_display" -window "$window" "$picture"
  [ -f "$previous" ] && cmp -s "$previous" "$picture" && break
  cp "$picture" "$previous"
  sleep 0.25
done
rm -f "$previous"
echo "screenshot: $picture ($size)"
