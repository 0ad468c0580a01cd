#!/usr/bin/env bash
# The Qt backend is a plugin setcalc opens only when the Qt dialogs are
# chosen. The program links no Qt and opens nothing without a display; with
# one, it finds the plugin beside itself or in ../lib/setcalc, and a plugin
# that is missing, not a library or of another build makes --toolkit=qt
# exit 2 with one line and "auto" run without windows with one line. The
# display is Qt's offscreen platform, so no X server is needed; whether Qt
# ran shows in the screenshots only the Qt dialogs write.
# Usage: plugin_test.sh SETCALC PLUGIN PLUGIN-OF-ANOTHER-BUILD
set -uo pipefail
setcalc=$1
plugin=$2
otherBuild=$3
dir=$(mktemp -d "${TMPDIR:-/tmp}/setcalc-plugin.XXXXXX")
trap 'rm -rf "$dir"' EXIT
printf 'neccon\ndata\nA,Y\n1,1\nENDOFDATA\n' >"$dir/in"
printf 'dialog 136\nclick 2\n' >"$dir/script"
mkdir -m 700 "$dir/runtime"
fail=0
complain() { echo "$*" >&2; fail=1; }

qtLibraries=$(ldd "$setcalc" | grep -iE 'libQt|libxcb')
[ -z "$qtLibraries" ] || complain "setcalc links Qt: $qtLibraries"

# Without a display the plugin is not even opened.
loaded=$(env -u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=files "$setcalc" </dev/null 2>&1 | grep -c 'file=.*libsetcalc-qt')
[ "$loaded" -eq 0 ] || complain "setcalc opened the Qt plugin without a display"

# layout NAME: a copy of setcalc in $dir/NAME/bin, with nothing beside it.
layout() {
  mkdir -p "$dir/$1/bin" "$dir/$1/lib/setcalc" "$dir/$1/shots"
  cp "$setcalc" "$dir/$1/bin/setcalc"
}
# run NAME ARGS...: the session with NAME's copy on a display Qt can start on.
run() {
  local name=$1
  shift
  rm -f "$dir/$name/shots/"*
  env -u WAYLAND_DISPLAY DISPLAY=:7919 QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$dir/runtime" \
    "$dir/$name/bin/setcalc" "$@" --script "$dir/script" --screenshots "$dir/$name/shots" \
    <"$dir/in" >"$dir/$name/out" 2>"$dir/$name/err"
}
# works NAME: both --toolkit=qt and auto show the dialog with Qt.
works() {
  local name=$1 status mode
  for mode in --toolkit=qt --toolkit=auto; do
    run "$name" "$mode"
    status=$?
    if [ "$status" -ne 0 ] || [ "$(cat "$dir/$name/out")" != CANCELED ]; then
      complain "$name, $mode: status $status, replies \"$(cat "$dir/$name/out")\", expected 0 and CANCELED:"
      cat "$dir/$name/err" >&2
    fi
    [ -e "$dir/$name/shots/001-136-open.png" ] || complain "$name, $mode: Qt did not show the dialog"
    if grep -v '^qt: ' "$dir/$name/err" | grep -q .; then complain "$name, $mode: stderr:"; cat "$dir/$name/err" >&2; fi
  done
}
# refused NAME REASON: --toolkit=qt exits 2 with the one line REASON (a
# pattern); auto answers from the script without windows, with REASON once.
refused() {
  local name=$1 reason=$2 status
  run "$name" --toolkit=qt
  status=$?
  [ "$status" -eq 2 ] || complain "$name, --toolkit=qt: status $status, expected 2"
  # shellcheck disable=SC2053  # the reason is a pattern on purpose
  if [ "$(wc -l <"$dir/$name/err")" -ne 1 ] || [[ "$(cat "$dir/$name/err")" != "setcalc: --toolkit=qt: "$reason ]]; then
    complain "$name, --toolkit=qt: stderr is not the one line \"setcalc: --toolkit=qt: $reason\":"
    cat "$dir/$name/err" >&2
  fi
  [ -s "$dir/$name/out" ] && complain "$name, --toolkit=qt: replies written: $(cat "$dir/$name/out")"

  run "$name" --toolkit=auto
  status=$?
  if [ "$status" -ne 0 ] || [ "$(cat "$dir/$name/out")" != CANCELED ]; then
    complain "$name, auto: status $status, replies \"$(cat "$dir/$name/out")\", expected 0 and CANCELED:"
    cat "$dir/$name/err" >&2
  fi
  # shellcheck disable=SC2053
  if [ "$(wc -l <"$dir/$name/err")" -ne 1 ] || [[ "$(cat "$dir/$name/err")" != "setcalc: "$reason"; dialogs run without windows" ]]; then
    complain "$name, auto: stderr is not the one line \"setcalc: $reason; dialogs run without windows\":"
    cat "$dir/$name/err" >&2
  fi
  [ -e "$dir/$name/shots/001-136-open.png" ] && complain "$name, auto: a Qt dialog was shown"
}

layout installed
cp "$plugin" "$dir/installed/lib/setcalc/libsetcalc-qt.so"
works installed

layout beside
cp "$plugin" "$dir/beside/bin/libsetcalc-qt.so"
works beside

layout missing
refused missing "the Qt plugin is not installed (looked for $dir/missing/bin/libsetcalc-qt.so and $dir/missing/lib/setcalc/libsetcalc-qt.so)"

layout not-a-library
echo 'not a shared object' >"$dir/not-a-library/lib/setcalc/libsetcalc-qt.so"
refused not-a-library "cannot load the Qt plugin: $dir/not-a-library/lib/setcalc/libsetcalc-qt.so: *"

layout another-build
cp "$otherBuild" "$dir/another-build/lib/setcalc/libsetcalc-qt.so"
refused another-build "the Qt plugin $dir/another-build/lib/setcalc/libsetcalc-qt.so belongs to another build of setcalc (interface 0.0-another-build, this setcalc has *)"

[ "$fail" -eq 0 ] && echo "ok: the Qt plugin is used where it is installed and refused in one line where it is not"
exit $fail
