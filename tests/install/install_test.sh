#!/usr/bin/env bash
# Installs the build tree into a temporary prefix with `cmake --install` and
# runs the installed programs from there, with no other setcalc on the PATH.
# usage: tests/install/install_test.sh BUILD-DIR SOURCE-DIR
set -euo pipefail
build=$1
source=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/setcalc bin/setcalc-analyse share/man/man1/setcalc.1 share/man/man1/setcalc-analyse.1 \
         bin/setcalc-desktop share/man/man1/setcalc-desktop.1 share/applications/setcalc-desktop.desktop \
         share/icons/hicolor/scalable/apps/setcalc-desktop.svg; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
for f in desktop sheet runs output chart plot session forms study; do
  [ -e "$prefix/share/setcalc-desktop/$f.tcl" ] || fail "share/setcalc-desktop/$f.tcl is not installed"
done
[ -x "$prefix/bin/setcalc-analyse" ] || fail "setcalc-analyse is not executable"
[ -x "$prefix/bin/setcalc-desktop" ] || fail "setcalc-desktop is not executable"
# The desktop entry starts the installed program with a file, under its icon.
desktopEntry=$(cat "$prefix/share/applications/setcalc-desktop.desktop")
grep -qx 'Exec=setcalc-desktop %f' <<<"$desktopEntry" || fail "the desktop entry does not start setcalc-desktop with a file"
grep -qx 'Icon=setcalc-desktop' <<<"$desktopEntry" || fail "the desktop entry does not name the icon"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/setcalc-desktop.desktop" || fail "the desktop entry is not valid"
fi
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/setcalc-desktop.svg" || fail "the icon is not an SVG picture"

export PATH=/usr/bin:/bin
"$prefix/bin/setcalc" -h | grep -q 'setcalc(1)' || fail "setcalc -h does not name the man page"
"$prefix/bin/setcalc" --help | grep -q 'man setcalc' || fail "setcalc --help does not name the man page"
man -l "$prefix/share/man/man1/setcalc.1" 2>/dev/null | grep -q 'DIALOG SCRIPTS' || fail "setcalc.1 has no dialog script section"
# Every option of the usage texts is in the man page and in an example of both.
engineManpage=$(man -l "$prefix/share/man/man1/setcalc.1" 2>/dev/null)
engineUsage=$("$prefix/bin/setcalc" --help)
engineExamples=$(sed -n '/^EXAMPLES/,/^EXIT STATUS/p' <<<"$engineManpage")
for option in $(grep -oE -- '--[a-z]+' <<<"$(sed -n '/^  *-/p' <<<"$engineUsage")" | sort -u); do
  grep -q -- "$option" <<<"$engineManpage" || fail "setcalc.1 does not document $option"
  grep -q -- "$option" <<<"$engineExamples" || fail "no example in setcalc.1 uses $option"
  [ "$option" = --help ] || grep -q -- "setcalc.*$option" <<<"$(sed -n '/^Examples:/,$p' <<<"$engineUsage")" || fail "no example in setcalc --help uses $option"
done
# setcalc-desktop: its usage text needs no display; every option is in its
# man page and in an example of both.
desktopManpage=$(man -l "$prefix/share/man/man1/setcalc-desktop.1" 2>/dev/null)
desktopUsage=$(DISPLAY= "$prefix/bin/setcalc-desktop" --help) || fail "setcalc-desktop --help failed"
desktopExamples=$(sed -n '/^EXAMPLES/,/^SEE ALSO/p' <<<"$desktopManpage")
desktopOptions=$(grep -oE '^  +--[a-z-]+' <<<"$desktopUsage" | grep -oE -- '--[a-z-]+')
[ "$(wc -l <<<"$desktopOptions")" -ge 5 ] || fail "setcalc-desktop's usage text lists too few options: $desktopOptions"
for option in $desktopOptions; do
  grep -q -- "$option" <<<"$desktopManpage" || fail "setcalc-desktop.1 does not document $option"
  grep -q -- "$option" <<<"$desktopExamples" || fail "no example in setcalc-desktop.1 uses $option"
  [ "$option" = --help ] || [ "$option" = --version ] ||
    grep -q -- "$option" <<<"$(sed -n '/^Examples:/,$p' <<<"$desktopUsage")" || fail "no example in setcalc-desktop --help uses $option"
done
status=0
DISPLAY= "$prefix/bin/setcalc-desktop" --bogus 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "setcalc-desktop --bogus ended with status $status, not 2"
status=0
DISPLAY= "$prefix/bin/setcalc-desktop" "$source/examples/regions.csv" 2>/dev/null || status=$?
[ "$status" -eq 1 ] || fail "setcalc-desktop without a display ended with status $status, not 1"

manpage=$(man -l "$prefix/share/man/man1/setcalc-analyse.1" 2>/dev/null)
usage=$("$prefix/bin/setcalc-analyse" --help)
examples=$(sed -n '/^EXAMPLES/,/^SEE ALSO/p' <<<"$manpage")
helpExamples=$(sed -n '/^Examples:/,$p' <<<"$usage")
options=$(grep -oE '^  +--[a-z-]+( \| --[a-z-]+)?' <<<"$usage" | grep -oE -- '--[a-z-]+')
[ "$(wc -l <<<"$options")" -ge 15 ] || fail "the usage text lists too few options: $options"
for option in $options; do
  grep -q -- "$option" <<<"$manpage" || fail "setcalc-analyse.1 does not document $option"
  grep -q -- "$option" <<<"$examples" || fail "no example in setcalc-analyse.1 uses $option"
  [ "$option" = --help ] || grep -q -- "$option" <<<"$helpExamples" || fail "no example in --help uses $option"
done

# The installed front end finds the installed engine beside it. The example's
# coded table gives the parsimonious solution INDUSTRY (hand minimisation in
# tests/examples/analysis_test.tcl).
report=$("$prefix/bin/setcalc-analyse" "$source/examples/regions.csv" --outcome SURVIVAL --consistency 0.85)
grep -q 'M1: INDUSTRY → SURVIVAL' <<<"$report" || fail "unexpected report from the installed programs:
$report"
# The cover solver plugin, in lib/setcalc: the installed setcalc links none
# of CBC's libraries and opens it when a minimal model search needs it.
[ -e "$prefix/lib/setcalc/libsetcalc-cbc.so" ] || fail "lib/setcalc/libsetcalc-cbc.so is not installed"
cbcLibraries=$(ldd "$prefix/bin/setcalc" | grep -iE 'libCbc|libClp|libCoin' || true)
[ -z "$cbcLibraries" ] || fail "the installed setcalc links CBC: $cbcLibraries"
# The Qt plugin, when the build made it: in lib/setcalc, where the installed
# setcalc finds it. A scripted dialog on Qt's offscreen platform shows that
# --toolkit=qt works from the installation: the installed plugin is the one
# opened, and only Qt writes screenshots.
if [ -e "$build/setcalc/app/libsetcalc-qt.so" ]; then
  [ -e "$prefix/lib/setcalc/libsetcalc-qt.so" ] || fail "lib/setcalc/libsetcalc-qt.so is not installed"
  qtLibraries=$(ldd "$prefix/bin/setcalc" | grep -iE 'libQt|libxcb' || true)
  [ -z "$qtLibraries" ] || fail "the installed setcalc links Qt: $qtLibraries"
  mkdir -m 700 "$prefix/runtime" "$prefix/shots"
  printf 'neccon\ndata\nA,Y\n1,1\nENDOFDATA\n' >"$prefix/session"
  printf 'dialog 136\nclick 2\n' >"$prefix/script"
  replies=$(env -u WAYLAND_DISPLAY DISPLAY=:7919 QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$prefix/runtime" \
            LD_DEBUG=files LD_DEBUG_OUTPUT="$prefix/loaded" \
            "$prefix/bin/setcalc" --toolkit=qt --script "$prefix/script" --screenshots "$prefix/shots" \
            <"$prefix/session" 2>"$prefix/err") || fail "the installed setcalc --toolkit=qt failed: $(cat "$prefix/err")"
  [ "$replies" = CANCELED ] || fail "the installed setcalc --toolkit=qt replied \"$replies\": $(cat "$prefix/err")"
  grep -q "file=$prefix/lib/setcalc/libsetcalc-qt.so " "$prefix"/loaded.* ||
    fail "the installed setcalc did not open the installed plugin"
  [ -e "$prefix/shots/001-136-open.png" ] || fail "the installed setcalc --toolkit=qt showed no Qt dialog: $(cat "$prefix/err")"
fi
# The client library setcalc::client beside the Inkwell package: tclsh finds
# it there through TCLLIBPATH (for /usr and /usr/local, through Tcl's own
# package path), and the installed setcalc-analyse above ran on it.
for f in pkgIndex.tcl client.tcl protocol.tcl csv.tcl engine.tcl replies.tcl analysis.tcl calibration.tcl study.tcl sheet.tcl desktop.tcl; do
  [ -e "$prefix/lib/tcltk/setcalc-client1.0/$f" ] || fail "lib/tcltk/setcalc-client1.0/$f is not installed"
done
loaded=$(echo 'puts "[package require setcalc::client] $setcalc::client::library"' | TCLLIBPATH="$prefix/lib/tcltk" tclsh 2>&1) ||
  fail "tclsh cannot load the installed setcalc::client: $loaded"
[ "$loaded" = "1.0 $prefix/lib/tcltk/setcalc-client1.0" ] || fail "setcalc::client is not the installed one: $loaded"
# A library program finds the installed engine on the PATH and analyses.
analysed=$(printf '%s\n' "package require setcalc::client" \
  "puts [dict get [setcalc::client::analyse {$source/examples/regions.csv} -outcome SURVIVAL -consistency 0.85] solutions parsimonious formula]" |
  PATH="$prefix/bin:$PATH" TCLLIBPATH="$prefix/lib/tcltk" tclsh 2>&1) || fail "setcalc::client::analyse failed: $analysed"
[ "$analysed" = "INDUSTRY → SURVIVAL" ] || fail "unexpected analysis through the installed library: $analysed"

# The Inkwell package, when the build made it: its library and index under
# lib/tcltk, where TCLLIBPATH (or, for /usr and /usr/local, Tcl's own package
# path) finds it. Loading it needs Tk and a display: install/inkwell does that.
if [ -e "$build/inkwell/Inkwell1.1/pkgIndex.tcl" ]; then
  for f in lib/tcltk/Inkwell1.1/libinkwell1.1.so lib/tcltk/Inkwell1.1/pkgIndex.tcl; do
    [ -e "$prefix/$f" ] || fail "$f is not installed"
  done
  found=$(echo 'catch {package require NoSuchPackage}; puts [package ifneeded Inkwell 1.1]' |
          TCLLIBPATH="$prefix/lib/tcltk" tclsh)
  grep -q "$prefix/lib/tcltk/Inkwell1.1/libinkwell1.1.so" <<<"$found" ||
    fail "tclsh does not find the installed Inkwell through TCLLIBPATH: $found"
fi
echo "install into a temporary prefix: all checks passed"
