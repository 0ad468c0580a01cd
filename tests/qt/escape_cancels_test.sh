#!/usr/bin/env bash
# Real key events on a real window: setcalc with the Qt dialogs and no script
# opens "neccon"'s selection dialog ("Select Conditions"); the test finds the
# window by its title, presses Escape and expects the cancel marker.
# Usage: escape_cancels_test.sh SETCALC (run under scripts/with-xvfb.sh)
set -uo pipefail
setcalc=$1
if [ -z "${DISPLAY:-}" ]; then echo "SKIP: no display" >&2; exit 77; fi
if ! command -v xdotool >/dev/null 2>&1; then echo "SKIP: xdotool is not installed" >&2; exit 77; fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/setcalc-escape.XXXXXX")
trap 'rm -rf "$dir"' EXIT
printf 'neccon\ndata\nA,Y\n1,1\n0,1\nENDOFDATA\nquit\n' >"$dir/in"
"$setcalc" --toolkit=qt <"$dir/in" >"$dir/out" 2>"$dir/err" &
pid=$!

window=""
for _ in $(seq 1 150); do
  window=$(xdotool search --onlyvisible --name '^Select Conditions$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.2
done
if [ -z "$window" ]; then
  echo "FAIL: no window \"Select Conditions\" appeared" >&2
  kill "$pid" 2>/dev/null
  cat "$dir/err" >&2
  exit 1
fi
# Nothing may be written while the dialog is open.
if [ -s "$dir/out" ]; then echo "FAIL: output before the dialog closed: $(cat "$dir/out")" >&2; kill "$pid"; exit 1; fi
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 0.3
xdotool key --clearmodifiers Escape

for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
if kill -0 "$pid" 2>/dev/null; then
  echo "FAIL: setcalc still runs after Escape" >&2
  kill "$pid"
  exit 1
fi
wait "$pid"
status=$?
expected=$'CANCELED'
actual=$(cat "$dir/out")
if [ "$status" -ne 0 ] || [ "$actual" != "$expected" ]; then
  echo "FAIL: status $status, output \"$actual\", expected \"$expected\"" >&2
  cat "$dir/err" >&2
  exit 1
fi
echo "ok: Escape in \"Select Conditions\" replied CANCELED"
