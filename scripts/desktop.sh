#!/usr/bin/env bash
# Builds setcalc, setcalc-desktop and the Inkwell printing package (nothing
# else, in build-demo like scripts/demo.sh) and starts setcalc-desktop on
# the example data, or on the file given: scripts/desktop.sh [DATA.csv | SESSION]
# Installation and build progress go to a log file.
set -euo pipefail
cd "$(dirname "$0")/.."
name=desktop
source scripts/build_steps.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "desktop: no display (DISPLAY is not set): setcalc-desktop needs one" >&2
  exit 1
fi
step "installing what the build needs" scripts/install-deps.sh desktop
step "configuring" cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSETCALC_BUILD_TESTS=OFF -DSETCALC_BUILD_BENCH=OFF -DSETCALC_BUILD_INKWELL=ON -DSETCALC_WITH_QT=ON "${launcher[@]}"
targets=(setcalc setcalc-desktop)
# Printing and exports need Inkwell, when the build can make it. (The list
# is read whole first: grep -q stopping early would fail the pipe.)
known=$(cmake --build "$dir" --target help 2>/dev/null || true)
if grep -qx '\.\.\. inkwell' <<<"$known"; then targets+=(inkwell); fi
step "building ${targets[*]}" cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"
exec "$dir/setcalc/app/setcalc-desktop" "${1:-examples/regions.csv}"
