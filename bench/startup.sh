#!/usr/bin/env bash
# Start-up time of setcalc without a display: `setcalc --toolkit=headless <
# /dev/null` starts, reads the end of its input and quits, the cost every
# batch run, fuzz execution and sweep pays. Prints the median of many runs
# (hyperfine), the shared libraries the program loads, and for comparison
# /bin/true and a start with the Qt dialogs (Qt's offscreen platform).
# usage: bench/startup.sh [SETCALC]   (default build/setcalc/app/setcalc; RUNS=N, default 1000)
set -euo pipefail
setcalc=$(realpath "${1:-build/setcalc/app/setcalc}")
runs=${RUNS:-1000}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

libraries=$(ldd "$setcalc")
echo "$setcalc loads $(grep -c '=>' <<<"$libraries") shared libraries, $(grep -ciE 'libQt|libxcb' <<<"$libraries" || true) of them Qt's"
# Each library beyond the C and C++ runtimes adds to every start.
others=$(grep '=>' <<<"$libraries" | awk '{print $1}' | grep -vE '^(libc|libm|libstdc\+\+|libgcc_s)\.so' | tr '\n' ' ' || true)
[ -z "$others" ] || echo "beyond the C and C++ runtimes: $others"

if ! command -v hyperfine >/dev/null; then
  # Without hyperfine: the mean of a loop, the shell's own fork included.
  start=$(date +%s%N)
  for ((i = 0; i < runs; i++)); do "$setcalc" --toolkit=headless </dev/null; done
  end=$(date +%s%N)
  echo "hyperfine is not installed (scripts/install-deps.sh installs it); a loop of $runs runs:"
  echo "setcalc --toolkit=headless < /dev/null: mean $(((end - start) / runs / 1000)) µs per run"
  exit 0
fi

# median JSON: the median of each command's runs, in milliseconds.
median() {
  python3 - "$1" <<'PY'
import json, statistics, sys
for result in json.load(open(sys.argv[1]))["results"]:
    print(f"{statistics.median(result['times']) * 1000:8.2f} ms median of {len(result['times'])} runs: {result['command']}")
PY
}
# hyperfine gives each run /dev/null as standard input.
hyperfine -N --style none --warmup 50 --runs "$runs" --export-json "$tmp/headless.json" \
  "$setcalc --toolkit=headless" "/bin/true" >/dev/null
median "$tmp/headless.json"
mkdir -m 700 "$tmp/runtime"
if hyperfine -N --style none --warmup 2 --runs 20 --export-json "$tmp/qt.json" \
     "env DISPLAY=:7919 QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$tmp/runtime $setcalc --toolkit=qt" \
     >/dev/null 2>&1; then
  median "$tmp/qt.json"
else
  echo "(the start with the Qt dialogs was not timed: setcalc --toolkit=qt does not start here)"
fi
