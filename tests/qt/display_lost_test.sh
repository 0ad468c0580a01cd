#!/usr/bin/env bash
# The X server going away under an open Qt dialog: Qt ends the process, and
# setcalc must first write the reply the dialog's Cancel would have given, so
# that a front end waiting for it is not left hanging. Each row starts its own
# Xvfb, waits for the dialog's window, stops the server and expects the cancel
# marker as the whole reply, status 1 and one line naming the dialog.
# Usage: display_lost_test.sh SETCALC
set -uo pipefail
setcalc=$1
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then echo "SKIP: $tool is not installed" >&2; exit 77; fi
done
dir=$(mktemp -d "${TMPDIR:-/tmp}/setcalc-lost.XXXXXX")
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$dir"' EXIT

fail=0
# row NAME TITLE MARKER DIALOG: the session's input is in $dir/NAME.in
row() {
  local name=$1 title=$2 marker=$3 dialog=$4 display="" pid window="" status
  rm -f "$dir/fd"
  mkfifo "$dir/fd"
  # -noreset: the short connections of xdotool must not reset the server under setcalc.
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 3>"$dir/fd" 2>"$dir/$name.xvfb" &
  server=$!
  if ! read -r -t 20 display <"$dir/fd" || [ -z "$display" ]; then
    echo "SKIP: Xvfb did not start" >&2
    exit 77
  fi
  mkdir -p -m 700 "$dir/runtime"
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=":$display" XDG_RUNTIME_DIR="$dir/runtime" \
    "$setcalc" --toolkit=qt <"$dir/$name.in" >"$dir/$name.out" 2>"$dir/$name.err" &
  pid=$!
  for _ in $(seq 1 150); do
    window=$(DISPLAY=":$display" xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.2
  done
  if [ -z "$window" ]; then
    echo "FAIL $name: no window \"$title\" appeared" >&2
    cat "$dir/$name.err" >&2
    kill "$pid" 2>/dev/null
    fail=1
  fi
  kill "$server"
  wait "$server" 2>/dev/null
  server=""
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL $name: setcalc still runs without its display" >&2
    kill "$pid"
    fail=1
    return
  fi
  wait "$pid"
  status=$?
  if [ "$status" -ne 1 ] || [ "$(cat "$dir/$name.out")" != "$marker" ]; then
    echo "FAIL $name: status $status, replies \"$(cat "$dir/$name.out")\", expected status 1 and \"$marker\"" >&2
    cat "$dir/$name.err" >&2
    fail=1
  fi
  local line="setcalc: the display went away while dialog $dialog \"$title\" was open; it counts as cancelled and setcalc ends"
  if [ "$(grep -cxF "$line" "$dir/$name.err")" -ne 1 ]; then
    echo "FAIL $name: standard error lacks the line once:" >&2
    cat "$dir/$name.err" >&2
    fail=1
  fi
}

printf 'neccon\ndata\nA,Y\n1,1\n0,1\nENDOFDATA\nquit\n' >"$dir/neccon.in"
printf 'elim crisp\ndata\nA,Y\n1,1\n0,1\nENDOFDATA\nlabels\nENDOFDATA\nquit\n' >"$dir/elim.in"
printf 'setcoincidence\ndata\nA,B\n1,1\n0,1\nENDOFDATA\nFile x.csv\nquit\n' >"$dir/setcoincidence.in"
row neccon "Select Conditions" CANCELED 136
row elim "Select Variables" CANCELED 140
row setcoincidence "Select Variables" CANCELED 142
[ "$fail" -eq 0 ] && echo "ok: every dialog that lost its display replied its cancel marker"
exit $fail
