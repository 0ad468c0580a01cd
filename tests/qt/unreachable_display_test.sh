#!/usr/bin/env bash
# A DISPLAY that names no X server: Qt alone would abort the process. With
# --toolkit=qt setcalc refuses with status 2; with the default "auto" it runs
# the session without windows and says so once on standard error.
# Usage: unreachable_display_test.sh SETCALC
set -uo pipefail
setcalc=$1
dir=$(mktemp -d "${TMPDIR:-/tmp}/setcalc-nodisplay.XXXXXX")
trap 'rm -rf "$dir"' EXIT
printf 'neccon\ndata\nA,Y\n1,1\nENDOFDATA\n' >"$dir/in"
fail=0
run() {  # run ARGS...: the session with a display number nobody serves
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:7919 "$setcalc" "$@" <"$dir/in" >"$dir/out" 2>"$dir/err"
}

run --toolkit=qt
status=$?
if [ "$status" -ne 2 ]; then echo "--toolkit=qt: status $status, expected 2" >&2; fail=1; fi
if ! grep -qx 'setcalc: --toolkit=qt: cannot open display ":7919"' "$dir/err"; then
  echo "--toolkit=qt: stderr lacks the reason:" >&2; cat "$dir/err" >&2; fail=1
fi
if [ -s "$dir/out" ]; then echo "--toolkit=qt: replies written:" >&2; cat "$dir/out" >&2; fail=1; fi

run
status=$?
if [ "$status" -ne 0 ]; then echo "auto: status $status, expected 0" >&2; cat "$dir/err" >&2; fail=1; fi
if [ "$(cat "$dir/out")" != "CANCELED" ]; then echo "auto: replies were:" >&2; cat "$dir/out" >&2; fail=1; fi
if [ "$(grep -c 'setcalc: cannot open display ":7919"; dialogs run without windows' "$dir/err")" -ne 1 ]; then
  echo "auto: stderr lacks the fallback line once:" >&2; cat "$dir/err" >&2; fail=1
fi
exit $fail
