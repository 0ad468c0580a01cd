#!/usr/bin/env bash
# Builds setcalc and setcalc-analyse (nothing else) and analyses the example
# data with them. Installation and build progress go to a log file; standard
# output carries only the analysis.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-demo
log=$dir/build.log
mkdir -p "$dir"
: >"$log"

step() {
  echo "demo: $1 (log: $log)" >&2
  shift
  if ! "$@" >>"$log" 2>&1; then
    echo "demo: failed; the last lines of $log:" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
}

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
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
