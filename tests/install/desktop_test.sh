#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and starts the installed
# setcalc-desktop on the example data, with no other setcalc on the PATH:
# its window must come up titled after the file, and Ctrl+Q (real key
# events, xdotool) must end it with status 0. Run under scripts/with-xvfb.sh.
# usage: tests/install/desktop_test.sh BUILD-DIR SOURCE-DIR
set -euo pipefail
build=$1
source=$2
if [ -z "${DISPLAY:-}" ]; then echo "SKIP: no display (run under scripts/with-xvfb.sh)" >&2; exit 77; fi
if ! command -v xdotool >/dev/null; then echo "SKIP: xdotool is not installed (scripts/install-deps.sh installs it)" >&2; exit 77; fi
prefix=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$prefix"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; [ -e "$prefix/stderr" ] && sed 's/^/  stderr: /' "$prefix/stderr" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
cp "$source/examples/regions.csv" "$prefix/regions.csv"

# The installed program finds its scripts, the client library and setcalc
# under its own prefix: Ctrl+T runs the example's analysis (its dialogs
# answered by the example's script), whose report opens the output window;
# a message box (titled "setcalc") would say what went wrong.
PATH=/usr/bin:/bin "$prefix/bin/setcalc-desktop" --toolkit headless --script "$source/examples/analysis.script" \
  "$prefix/regions.csv" 2>"$prefix/stderr" &
pid=$!
# The title's dash is outside Latin-1, which xdotool's search does not
# match: the name is read back whole.
id=$(timeout 30 xdotool search --sync --name '^setcalc.*regions\.csv$' | head -n 1) ||
  fail "no window titled \"setcalc — regions.csv\" came up"
[ "$(xdotool getwindowname "$id")" = "setcalc — regions.csv" ] || fail "the main window is titled \"$(xdotool getwindowname "$id")\""
xdotool windowfocus --sync "$id"
xdotool key --clearmodifiers ctrl+t
timeout 30 xdotool search --sync --name '^setcalc.*Output$' >/dev/null ||
  fail "Ctrl+T opened no output window"
sleep 2
if xdotool search --name '^setcalc$' >/dev/null 2>&1; then fail "a message box came up"; fi
xdotool windowfocus --sync "$id"
xdotool key --clearmodifiers ctrl+q
status=0
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then fail "setcalc-desktop did not end on Ctrl+Q"; fi
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "setcalc-desktop ended with status $status"
[ ! -s "$prefix/stderr" ] || fail "setcalc-desktop wrote on standard error"
echo "the installed setcalc-desktop starts and quits: all checks passed"
