#!/usr/bin/env bash
# Builds setcalc and runs an analysis of the example data through the real binary.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
exec examples/run-example.sh build/setcalc/app/setcalc
