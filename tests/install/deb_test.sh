#!/usr/bin/env bash
# Builds the Debian package from the build tree with CPack and checks that it
# holds both programs and both man pages and depends on Tcl.
# usage: tests/install/deb_test.sh BUILD-DIR
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$out"/*.deb)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/setcalc ./usr/bin/setcalc-analyse ./usr/share/man/man1/setcalc.1 ./usr/share/man/man1/setcalc-analyse.1; do
  grep -q " $f\$" <<<"$contents" || fail "$f is not in the package:
$contents"
done
grep -q '^-rwxr-xr-x .* ./usr/bin/setcalc-analyse$' <<<"$contents" || fail "setcalc-analyse is not executable in the package"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'tcl' <<<"$depends" || fail "the package does not depend on tcl: $depends"
grep -q 'libstdc++6' <<<"$depends" || fail "the package does not depend on the C++ runtime: $depends"
echo "Debian package $(basename "$deb"): all checks passed"
