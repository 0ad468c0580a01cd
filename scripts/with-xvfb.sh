#!/usr/bin/env bash
# Runs CMD under a private Xvfb display: scripts/with-xvfb.sh CMD [ARGS...]
# The server listens on no network socket, only on its local one, and is
# stopped when CMD ends. Exits 77 (a skip for CTest) when no server can start.
set -uo pipefail
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "with-xvfb: SKIP: Xvfb is not installed (scripts/install-deps.sh installs it)" >&2
  exit 77
fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/setcalc-xvfb.XXXXXX") || exit 77
fifo="$dir/displayfd"
mkfifo "$fifo"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 -noreset 3>"$fifo" 2>"$dir/xvfb.log" &
server=$!
cleanup() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
display=""
if ! read -r -t 20 display <"$fifo" || [ -z "$display" ]; then
  echo "with-xvfb: SKIP: Xvfb did not start: $(tail -n 3 "$dir/xvfb.log" | tr '\n' ' ')" >&2
  exit 77
fi
export DISPLAY=":$display"
unset WAYLAND_DISPLAY
# Qt wants a private runtime directory; give it one inside ours.
export XDG_RUNTIME_DIR="$dir/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$@"
