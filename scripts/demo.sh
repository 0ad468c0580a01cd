#!/usr/bin/env bash
# Builds setcalc and setcalc-analyse (nothing else) and analyses the example
# data with them. Installation and build progress go to a log file; standard
# output carries only the analysis.
set -euo pipefail
cd "$(dirname "$0")/.."
name=demo
source scripts/build_steps.sh
step "installing what the build needs" scripts/install-deps.sh build
step "configuring" cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSETCALC_BUILD_TESTS=OFF -DSETCALC_BUILD_BENCH=OFF -DSETCALC_BUILD_INKWELL=OFF "${launcher[@]}"
step "building setcalc and setcalc-analyse" cmake --build "$dir" -j "$(nproc)" --target setcalc setcalc-analyse

# The example: how four conditions of twelve regions combine to their
# survival, rows coded as showing it above raw consistency 0.85, every
# condition expected to contribute when present.
echo "\$ setcalc-analyse examples/regions.csv --outcome SURVIVAL --consistency 0.85 --expect URBAN=1,LITERATE=1,INDUSTRY=1,STABLE=1 --necessity"
echo
exec "$dir/setcalc/app/setcalc-analyse" examples/regions.csv --outcome SURVIVAL --consistency 0.85 \
  --expect URBAN=1,LITERATE=1,INDUSTRY=1,STABLE=1 --necessity
