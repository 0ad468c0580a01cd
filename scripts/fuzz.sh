#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with ASan and UBSan (clang, in
# build-fuzz) and runs each for its share of SECONDS (default 60), starting
# from its seed corpus with the shared dictionary. Prints the executions and
# findings per target; exits 1 on any finding (crash, leak, sanitizer report,
# timeout, out-of-memory), whose input is kept in build-fuzz/findings/TARGET.
#   scripts/fuzz.sh [SECONDS]
# FUZZ_TARGETS="session elimtt" limits the run to those targets.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-build-fuzz}

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
cmake --preset fuzz -B "$build" "${launcher[@]}" >/dev/null

# Every target whose source exists, unless FUZZ_TARGETS names some.
read -r -a targets <<<"${FUZZ_TARGETS:-$(cd fuzz && ls fuzz_*.cpp | sed 's/^fuzz_//; s/\.cpp$//' | tr '\n' ' ')}"
known=$(cmake --build "$build" --target help)
available=()
for t in "${targets[@]}"; do
  if grep -qx "\.\.\. fuzz_$t" <<<"$known"; then
    available+=("$t")
  else
    echo "fuzz: $t is not built here (its libraries are missing); skipped"
  fi
done
((${#available[@]})) || { echo "fuzz: no target to run" >&2; exit 1; }
echo "fuzz: building ${available[*]}"
cmake --build "$build" -j "$(nproc)" --target "${available[@]/#/fuzz_}" >"$build/fuzz-build.log" 2>&1 ||
  { tail -40 "$build/fuzz-build.log"; echo "fuzz: build failed, see $build/fuzz-build.log" >&2; exit 1; }

share=$((seconds / ${#available[@]}))
((share >= 1)) || share=1
work=$(mktemp -d "${TMPDIR:-/tmp}/setcalc-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0
printf '%-20s %10s %8s  %s\n' target executions findings result
for t in "${available[@]}"; do
  corpus=$work/corpus-$t
  findings=$root/$build/findings/$t
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings"
  log=$work/$t.log
  # New inputs go to a scratch corpus; the seeds in the repository stay as they are.
  # The regressions run first with the seeds: clang's sanitizers check what the
  # test suite's build does not (a float converted out of an int's range).
  seeds=("$root/fuzz/corpus/$t")
  [[ -d $root/fuzz/regressions/$t ]] && seeds+=("$root/fuzz/regressions/$t")
  set +e
  (cd "$work" && TMPDIR=$work ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
     UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     "$root/$build/fuzz/fuzz_$t" "$corpus" "${seeds[@]}" \
       -dict="$root/fuzz/setcalc.dict" -max_total_time="$share" -timeout=20 -rss_limit_mb=2048 \
       -max_len=8192 -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1)
  rc=$?
  set -e
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  found=$(ls "$findings" | grep -c -E "^(crash|leak|timeout|oom|slow-unit)-" || true)
  result=ok
  if ((rc != 0)); then
    result="FINDING (exit $rc): $(grep -m1 -E 'ERROR: |runtime error|SUMMARY:|Tcl error' "$log" || tail -1 "$log")"
    cp "$log" "$findings/log.txt"
    status=1
  fi
  printf '%-20s %10s %8s  %s\n' "$t" "${runs:-0}" "$found" "$result"
done
((status == 0)) || echo "fuzz: findings and their logs are in $build/findings/" >&2
exit $status
