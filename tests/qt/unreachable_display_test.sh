#!/usr/bin/env bash
# Displays Qt cannot use: an X display nobody serves, a Wayland name nothing
# listens on, a platform plugin (QT_QPA_PLATFORM) that does not exist. Qt
# alone would abort the process. With --toolkit=qt setcalc refuses with
# status 2 and one line; with the default "auto" it runs the session without
# windows and says so once on standard error. A platform Qt can start
# (offscreen) is used.
# Usage: unreachable_display_test.sh SETCALC
set -uo pipefail
setcalc=$1
dir=$(mktemp -d "${TMPDIR:-/tmp}/setcalc-nodisplay.XXXXXX")
trap 'rm -rf "$dir"' EXIT
printf 'neccon\ndata\nA,Y\n1,1\nENDOFDATA\n' >"$dir/in"
mkdir -m 700 "$dir/runtime"
fail=0

# row NAME REASON ENV...: the session under `env ENV`, once with --toolkit=qt
# and once with the default. REASON is the expected reason; a trailing "*"
# matches whatever Qt itself says after it.
row() {
  local name=$1 reason=$2 status lines
  shift 2
  local run=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$dir/runtime" "$@" "$setcalc")

  "${run[@]}" --toolkit=qt <"$dir/in" >"$dir/out" 2>"$dir/err"
  status=$?
  lines=$(wc -l <"$dir/err")
  if [ "$status" -ne 2 ]; then echo "$name, --toolkit=qt: status $status, expected 2" >&2; fail=1; fi
  # shellcheck disable=SC2053  # the reason is a pattern on purpose
  if [ "$lines" -ne 1 ] || [[ "$(cat "$dir/err")" != "setcalc: --toolkit=qt: "$reason ]]; then
    echo "$name, --toolkit=qt: stderr is not the one line \"setcalc: --toolkit=qt: $reason\":" >&2
    cat "$dir/err" >&2
    fail=1
  fi
  if [ -s "$dir/out" ]; then echo "$name, --toolkit=qt: replies written:" >&2; cat "$dir/out" >&2; fail=1; fi

  "${run[@]}" <"$dir/in" >"$dir/out" 2>"$dir/err"
  status=$?
  if [ "$status" -ne 0 ]; then echo "$name, auto: status $status, expected 0" >&2; cat "$dir/err" >&2; fail=1; fi
  if [ "$(cat "$dir/out")" != "CANCELED" ]; then echo "$name, auto: replies were:" >&2; cat "$dir/out" >&2; fail=1; fi
  local fallback
  fallback=$(grep -c "^setcalc: ${reason%\*}.*; dialogs run without windows\$" "$dir/err")
  if [ "$fallback" -ne 1 ] || [ "$(wc -l <"$dir/err")" -ne 2 ]; then
    echo "$name, auto: stderr lacks the fallback line once, besides the cancelled dialog:" >&2
    cat "$dir/err" >&2
    fail=1
  fi
}

row x-display-nobody-serves 'cannot open display ":7919"' DISPLAY=:7919
if [ ! -e /tmp/.X11-unix/X99 ]; then
  row x-display-99 'cannot open display ":99"' DISPLAY=:99
fi
row wayland-name-nothing-listens-on 'cannot connect to Wayland display "bogus"' WAYLAND_DISPLAY=bogus
row wayland-path-nothing-listens-on "cannot connect to Wayland display \"$dir/none\"" WAYLAND_DISPLAY="$dir/none"
row platform-that-does-not-exist 'Qt cannot start with QT_QPA_PLATFORM="bogus": *' DISPLAY=:7919 QT_QPA_PLATFORM=bogus
row platform-and-wayland-bogus 'Qt cannot start with QT_QPA_PLATFORM="bogus": *' WAYLAND_DISPLAY=bogus QT_QPA_PLATFORM=bogus

# A platform Qt can start needs no X server: the scripted dialog runs in it.
printf 'dialog 136\nclick 2\n' >"$dir/script"
env -u WAYLAND_DISPLAY DISPLAY=:7919 QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$dir/runtime" \
  "$setcalc" --toolkit=qt --script "$dir/script" <"$dir/in" >"$dir/out" 2>"$dir/err"
status=$?
if [ "$status" -ne 0 ] || [ "$(cat "$dir/out")" != "CANCELED" ] || grep -v '^qt: ' "$dir/err" | grep -q .; then
  echo "offscreen: status $status, replies \"$(cat "$dir/out")\", expected 0 and CANCELED with nothing on stderr:" >&2
  cat "$dir/err" >&2
  fail=1
fi
exit $fail
