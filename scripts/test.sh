#!/usr/bin/env bash
# Builds and runs the whole test suite: once in a plain build and once under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh all
scripts/build.sh dev
scripts/build.sh sanitize
status=0
ctest --test-dir build --output-on-failure -j "$(nproc)" -LE inkwell || status=1
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)" -LE inkwell || status=1
# Inkwell's tests need a display and a CUPS queue: with-services.sh starts and stops them.
for dir in build build-sanitize; do
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    scripts/with-services.sh ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" -L inkwell || status=1
done
# Two minutes of fuzzing over all targets, in a build tree of its own.
scripts/fuzz.sh "${SETCALC_FUZZ_SECONDS:-120}" || status=1
exit $status
