#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the examples need.
# Runs apt-get only when something is missing.
set -euo pipefail

packages=(cmake make g++ libgtest-dev libgmock-dev libbenchmark-dev tcl)
# The minimal models' integer program (COIN-OR CBC, with pkg-config to find it).
packages+=(coinor-libcbc-dev pkg-config)
# setcalc-analyse tests, the Debian package, the man pages
packages+=(tcllib dpkg-dev file man-db)
# Inkwell: Tcl/Tk stub libraries, Cairo, Pango, CUPS; its tests need a virtual
# display, a CUPS server with a PDF queue, fonts and the poppler tools.
packages+=(pkg-config tcl-dev tk-dev libcairo2-dev libpango1.0-dev libcups2-dev
           cups cups-client printer-driver-cups-pdf xvfb poppler-utils fonts-dejavu-core)
# Inkwell's canvas and metafile tests: X11 for reading the screen, and
# independent metafile readers and writers (emf2svg, ImageMagick's WMF coder,
# pstoedit) with rsvg-convert and xclip.
packages+=(libx11-dev emf2svg pstoedit imagemagick libmagickcore-6.q16-6-extra librsvg2-bin xclip)
# Fuzzing (scripts/fuzz.sh): clang with libFuzzer and the sanitizers; prlimit
# for the write-fault tests.
packages+=(clang libclang-rt-dev ccache util-linux)
# The Qt dialogs, and the private display and key events their tests use.
packages+=(qt6-base-dev libxcb1-dev xvfb xdotool)
# The dialogs over a Tk window: their X properties and places (xprop, xwininfo).
packages+=(x11-utils)
# The SVG plot test: an XML parser (Python) and a renderer.
packages+=(python3 librsvg2-bin)
# setcalc-desktop (Tk) and its tests: a private display, key events
# (xdotool), pictures of its windows (ImageMagick's import), the PDF and EMF
# readers above, and the desktop entry's validator.
packages+=(tk xvfb xdotool imagemagick poppler-utils emf2svg desktop-file-utils)
# bench/startup.sh: the median of many starts.
packages+=(hyperfine)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
