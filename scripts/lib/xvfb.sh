# Sourced: a private X screen (Xvfb) on a free display number.
#   xvfb_start WIDTHxHEIGHT   starts it and waits until it answers; sets xvfb_display (":N") and xvfb_pid
#   xvfb_stop

xvfb_start() {
  local size=$1 n log
  log=$(mktemp)
  for n in $(seq 50 99); do
    # Xvfb takes the display's lock file itself and ends at once when another server holds it.
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp -noreset >"$log" 2>&1 &
    xvfb_pid=$!
    xvfb_display=":$n"
    for _ in $(seq 200); do
      if xdpyinfo -display "$xvfb_display" >/dev/null 2>&1; then
        rm -f "$log"
        return 0
      fi
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -TERM "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  done
  echo "no private X screen could be started" >&2
  cat "$log" >&2
  rm -f "$log"
  return 1
}

xvfb_stop() {
  if [ -n "${xvfb_pid:-}" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    kill -TERM "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  xvfb_pid=""
}
