#!/usr/bin/env bash
# Installs the Debian packages a job needs, by group; runs apt-get only when
# something is missing.
#   scripts/install-deps.sh [GROUP...]
# build    setcalc and setcalc-analyse (scripts/demo.sh)
# desktop  build, plus setcalc-desktop, the Qt dialogs and Inkwell (scripts/desktop.sh)
# all      everything the tests, benchmarks, fuzzing and the package need (the default)
set -euo pipefail

usage() {
  echo "usage: scripts/install-deps.sh [build|desktop|all]..." >&2
  exit 2
}

packages=()
group_build() {
  # The compiler, CMake and Tcl for setcalc-analyse; COIN-OR CBC (found with
  # pkg-config) for the minimal models' integer program.
  packages+=(cmake make g++ pkg-config tcl coinor-libcbc-dev)
}
group_desktop() {
  group_build
  # Tk, the Qt dialogs, and Inkwell's Tcl/Tk stubs, Cairo, Pango and CUPS.
  packages+=(tk qt6-base-dev libxcb1-dev tcl-dev tk-dev libcairo2-dev libpango1.0-dev
             libcups2-dev libx11-dev fonts-dejavu-core)
}
group_all() {
  group_desktop
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev)
  # setcalc-analyse tests, the Debian package, the man pages
  packages+=(tcllib dpkg-dev file man-db)
  # Inkwell's tests: a virtual display, a CUPS server with a PDF queue and
  # the poppler tools.
  packages+=(cups cups-client printer-driver-cups-pdf xvfb poppler-utils)
  # Inkwell's canvas and metafile tests: independent metafile readers and
  # writers (emf2svg, ImageMagick's WMF coder, pstoedit) with rsvg-convert
  # and xclip.
  packages+=(emf2svg pstoedit imagemagick libmagickcore-6.q16-6-extra librsvg2-bin xclip)
  # Fuzzing (scripts/fuzz.sh): clang with libFuzzer and the sanitizers; prlimit
  # for the write-fault tests; ccache for quicker rebuilds.
  packages+=(clang libclang-rt-dev ccache util-linux)
  # The dialogs' tests: key events, their windows' X properties and places.
  packages+=(xdotool x11-utils)
  # The SVG plot test: an XML parser (Python) and a renderer.
  packages+=(python3 librsvg2-bin)
  # The desktop entry's validator.
  packages+=(desktop-file-utils)
  # bench/startup.sh: the median of many starts; the format target.
  packages+=(hyperfine clang-format)
}

(($#)) || set -- all
for group in "$@"; do
  case $group in
    build | desktop | all) "group_$group" ;;
    *) usage ;;
  esac
done

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
