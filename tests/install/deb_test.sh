#!/usr/bin/env bash
# Builds the Debian package from the build tree with CPack and checks that it
# holds both programs, both man pages, the Qt plugin and the Inkwell package,
# that its dependencies are right, and that apt would install it (simulated).
# usage: tests/install/deb_test.sh BUILD-DIR
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$out"/*.deb)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/setcalc ./usr/bin/setcalc-analyse ./usr/share/man/man1/setcalc.1 ./usr/share/man/man1/setcalc-analyse.1 \
         ./usr/bin/setcalc-desktop ./usr/share/man/man1/setcalc-desktop.1 ./usr/share/setcalc-desktop/desktop.tcl \
         ./usr/share/applications/setcalc-desktop.desktop ./usr/share/icons/hicolor/scalable/apps/setcalc-desktop.svg; do
  grep -q " $f\$" <<<"$contents" || fail "$f is not in the package:
$contents"
done
grep -q '^-rwxr-xr-x .* ./usr/bin/setcalc-analyse$' <<<"$contents" || fail "setcalc-analyse is not executable in the package"
grep -q '^-rwxr-xr-x .* ./usr/bin/setcalc-desktop$' <<<"$contents" || fail "setcalc-desktop is not executable in the package"
for f in pkgIndex.tcl client.tcl protocol.tcl csv.tcl engine.tcl replies.tcl analysis.tcl calibration.tcl study.tcl sheet.tcl desktop.tcl; do
  grep -q " ./usr/lib/tcltk/setcalc-client1.0/$f\$" <<<"$contents" || fail "setcalc-client1.0/$f is not in the package:
$contents"
done
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'tcl' <<<"$depends" || fail "the package does not depend on tcl: $depends"
grep -q 'libstdc++6' <<<"$depends" || fail "the package does not depend on the C++ runtime: $depends"
grep -q 'coinor-libcbc' <<<"$depends" || fail "the package does not depend on CBC: $depends"
# setcalc-desktop is a Tk program, with or without Inkwell.
grep -qF 'tk (>= 8.6)' <<<"$depends" || fail "the package does not depend on tk: $depends"

# Inkwell, when the build made it: in a folder on Debian's Tcl package path,
# with the libraries it links and Tk among the dependencies.
if [ -e "$build/inkwell/Inkwell1.1/pkgIndex.tcl" ]; then
  for f in ./usr/lib/tcltk/Inkwell1.1/libinkwell1.1.so ./usr/lib/tcltk/Inkwell1.1/pkgIndex.tcl; do
    grep -q " $f\$" <<<"$contents" || fail "$f is not in the package:
$contents"
  done
  pkgpath=$(echo 'puts $tcl_pkgPath' | tclsh)
  grep -qw /usr/lib/tcltk <<<"$pkgpath" || fail "/usr/lib/tcltk is not on Tcl's package path here: $pkgpath"
  for dep in 'tk (>= 8.6)' libcairo2 libpango libcups2; do
    grep -qF "$dep" <<<"$depends" || fail "the package does not depend on $dep: $depends"
  done
fi

# The packaged (stripped) programs run from an unpacked copy: A alone is
# sufficient for Y in this table.
root="$out/root"
dpkg-deb -x "$deb" "$root"
printf 'case,A,B,Y\nc1,1,0,1\nc2,1,1,1\nc3,0,1,0\nc4,0,0,0\n' >"$out/data.csv"
report=$("$root/usr/bin/setcalc-analyse" "$out/data.csv" --outcome Y 2>&1) || fail "the packaged setcalc-analyse failed: $report"
usage=$(DISPLAY= "$root/usr/bin/setcalc-desktop" --help 2>&1) || fail "the packaged setcalc-desktop --help failed: $usage"
grep -q '^usage: setcalc-desktop' <<<"$usage" || fail "unexpected usage text of the packaged setcalc-desktop: $usage"
grep -q 'M1: A → Y' <<<"$report" || fail "unexpected report from the packaged programs:
$report"

# The Qt plugin, when the build made it: in /usr/lib/setcalc, the Qt
# libraries it links among the dependencies, and --toolkit=qt working from
# the unpacked copy (a scripted dialog on Qt's offscreen platform: the
# packaged plugin is the one opened, and only Qt writes screenshots).
grep -q " ./usr/lib/setcalc/libsetcalc-cbc.so\$" <<<"$contents" || fail "./usr/lib/setcalc/libsetcalc-cbc.so is not in the package:
$contents"
if [ -e "$build/setcalc/app/libsetcalc-qt.so" ]; then
  grep -q " ./usr/lib/setcalc/libsetcalc-qt.so\$" <<<"$contents" || fail "./usr/lib/setcalc/libsetcalc-qt.so is not in the package:
$contents"
  grep -q 'libqt6widgets6' <<<"$depends" || fail "the package does not depend on Qt Widgets: $depends"
  mkdir -m 700 "$out/runtime" "$out/shots"
  printf 'neccon\ndata\nA,Y\n1,1\nENDOFDATA\n' >"$out/session"
  printf 'dialog 136\nclick 2\n' >"$out/script"
  replies=$(env -u WAYLAND_DISPLAY DISPLAY=:7919 QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$out/runtime" \
            LD_DEBUG=files LD_DEBUG_OUTPUT="$out/loaded" \
            "$root/usr/bin/setcalc" --toolkit=qt --script "$out/script" --screenshots "$out/shots" \
            <"$out/session" 2>"$out/err") || fail "the packaged setcalc --toolkit=qt failed: $(cat "$out/err")"
  [ "$replies" = CANCELED ] || fail "the packaged setcalc --toolkit=qt replied \"$replies\": $(cat "$out/err")"
  grep -q "file=$root/usr/lib/setcalc/libsetcalc-qt.so " "$out"/loaded.* ||
    fail "the packaged setcalc did not open the packaged plugin"
  [ -e "$out/shots/001-136-open.png" ] || fail "the packaged setcalc --toolkit=qt showed no Qt dialog: $(cat "$out/err")"
fi

# Whether apt would install it here: a simulation, which changes nothing.
if ! command -v apt-get >/dev/null; then
  echo "SKIP (part): no apt-get here, the package's installation was not simulated"
elif ! sim=$(apt-get install -s -o Debug::NoLocking=1 "$deb" 2>&1); then
  fail "apt-get cannot install the package: $sim"
else
  grep -q '^Inst setcalc ' <<<"$sim" || fail "apt-get would not install setcalc: $sim"
fi
echo "Debian package $(basename "$deb"): all checks passed"
