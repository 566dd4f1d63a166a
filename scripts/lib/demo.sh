# Sourced by the demo scripts: the client's folder in the build, and the test game server with robots.
#   demo_prepare BUILD DIR     makes DIR the client's own folder (its INI, log and skin choice)
#   demo_start_server BUILD DIR  starts the server; sets demo_server_pid and demo_port
#   demo_stop_server

demo_prepare() {
  mkdir -p "$2"
  ln -sfn "$1/client/skins" "$2/skins"
}

demo_start_server() {
  local out="$2/testserver.out"
  : >"$out"
  "$1/tools/testserver/testserver" --port 0 --table >"$out" 2>&1 &
  demo_server_pid=$!
  demo_port=""
  for _ in $(seq 100); do
    demo_port=$(sed -n 's/^testserver listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$out")
    [ -n "$demo_port" ] && return 0
    kill -0 "$demo_server_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "the test server did not start" >&2
  cat "$out" >&2
  return 1
}

demo_stop_server() {
  if [ -n "${demo_server_pid:-}" ] && kill -0 "$demo_server_pid" 2>/dev/null; then
    kill -TERM "$demo_server_pid" 2>/dev/null || true
    wait "$demo_server_pid" 2>/dev/null || true
  fi
}
