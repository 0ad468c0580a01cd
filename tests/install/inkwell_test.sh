#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and loads the installed
# Inkwell package in a Tk interpreter with TCLLIBPATH pointing there; run
# under scripts/with-xvfb.sh (Tk needs a display).
# usage: tests/install/inkwell_test.sh BUILD-DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
result=$(TCLLIBPATH="$prefix/lib/tcltk" tclsh <<'TCL'
package require Tk
wm withdraw .
set version [package require Inkwell]
puts "$version [lindex [package ifneeded Inkwell $version] 1] [expr {[info commands Print] eq "Print"}]"
exit
TCL
) || fail "package require Inkwell failed: $result"
[ "$result" = "1.1 $prefix/lib/tcltk/Inkwell1.1/libinkwell1.1.so 1" ] ||
  fail "the installed Inkwell did not load from the prefix: $result"
echo "the installed Inkwell loads: all checks passed"
