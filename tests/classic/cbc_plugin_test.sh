#!/usr/bin/env bash
# The cover solver is a plugin setcalc opens only when a minimal model search
# needs a proof. setcalc links none of CBC's libraries and opens nothing at
# start; beside the program or in ../lib/setcalc it is used; missing or not a
# library, standard error says so in one line, once, and "QMMODELS" still
# answers with the covers its own search found. The chart: 200 random rows of
# 16 conditions with random outcomes and the remainders as don't cares,
# which the search alone does not settle within a second.
# Usage: cbc_plugin_test.sh SETCALC PLUGIN
set -uo pipefail
setcalc=$1
plugin=$2
dir=$(mktemp -d "${TMPDIR:-/tmp}/setcalc-cbc.XXXXXX")
trap 'rm -rf "$dir"' EXIT
fail=0
complain() { echo "$*" >&2; fail=1; }

cbcLibraries=$(ldd "$setcalc" | grep -iE 'libCbc|libClp|libCoin')
[ -z "$cbcLibraries" ] || complain "setcalc links CBC: $cbcLibraries"
loaded=$(LD_DEBUG=files "$setcalc" --toolkit=headless </dev/null 2>&1 | grep -c 'file=.*libsetcalc-cbc')
[ "$loaded" -eq 0 ] || complain "setcalc opened the cover solver plugin at start"

# The session, from a seeded generator (Tcl's own, so the rows never change).
tclsh <<'TCL' >"$dir/in"
expr {srand(200)}
set names {}
for {set i 1} {$i <= 16} {incr i} { lappend names X$i }
puts "SET_TKLGX_ON\nTTABLE\nIV [join $names { }]\nDV Y\nREADTK"
set seen [dict create]
while {[dict size $seen] < 200} {
    set c [expr {int(rand() * 65536)}]
    if {[dict exists $seen $c]} continue
    dict set seen $c 1
    set bits {}
    for {set i 15} {$i >= 0} {incr i -1} { lappend bits [expr {($c >> $i) & 1}] }
    puts [join [concat $bits [expr {rand() < 0.5 ? 1 : 0}]] ,]
}
puts "LGXENDOFDATA\nSUMMARY\nMINIMIZE\n1MAT 1\n0MAT 0\n-MAT L\nQM\nQMMODELS 10 1\nQMMODELS 10 1"
TCL

notUsed='setcalc: QMMODELS: the cover solver plugin libsetcalc-cbc.so is not used: '
# layout NAME: a copy of setcalc in $dir/NAME/bin.
layout() {
  mkdir -p "$dir/$1/bin" "$dir/$1/lib/setcalc"
  cp "$setcalc" "$dir/$1/bin/setcalc"
}
# check NAME WANTED: NAME's copy answers both searches; standard error holds
# the line saying why the plugin is not used WANTED times (0 or 1) and, when
# it does, that line ends as the reason given.
check() {
  local name=$1 wanted=$2 reason=${3:-}
  "$dir/$name/bin/setcalc" --toolkit=headless <"$dir/in" >"$dir/$name/out" 2>"$dir/$name/err"
  local status=$?
  [ "$status" -eq 0 ] || complain "$name: exit $status: $(cat "$dir/$name/err")"
  [ "$(grep -c '^\^showResults$' "$dir/$name/out")" -eq 3 ] || complain "$name: not three replies: $(cat "$dir/$name/out")"
  [ "$(grep -c '^\*\*\* MINIMAL MODELS \*\*\*$' "$dir/$name/out")" -eq 2 ] || complain "$name: not two model blocks"
  grep -q '^M1: ' "$dir/$name/out" || complain "$name: no cover listed"
  local said
  said=$(grep -c "^$notUsed" "$dir/$name/err")
  [ "$said" -eq "$wanted" ] || complain "$name: the plugin line $said times, wanted $wanted: $(cat "$dir/$name/err")"
  if [ -n "$reason" ]; then
    grep -q "^$notUsed$reason" "$dir/$name/err" || complain "$name: not the reason \"$reason\": $(grep "^$notUsed" "$dir/$name/err")"
  fi
}

layout missing
check missing 1 "it is not installed (looked for $dir/missing/bin/libsetcalc-cbc.so and $dir/missing/lib/setcalc/libsetcalc-cbc.so)"

layout broken
echo 'not a library' >"$dir/broken/bin/libsetcalc-cbc.so"
check broken 1 "it cannot be loaded: "

layout beside
cp "$plugin" "$dir/beside/bin/"
check beside 0

layout installed
cp "$plugin" "$dir/installed/lib/setcalc/"
check installed 0
loaded=$(LD_DEBUG=files "$dir/installed/bin/setcalc" --toolkit=headless <"$dir/in" 2>&1 >/dev/null |
         grep -c "file=$dir/installed/bin/../lib/setcalc/libsetcalc-cbc.so \|file=$dir/installed/lib/setcalc/libsetcalc-cbc.so ")
[ "$loaded" -ge 1 ] || complain "installed: the plugin in lib/setcalc was not opened"

exit $fail
