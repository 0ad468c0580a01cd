#!/usr/bin/env bash
# Fault injection on every file setcalc and setcalc-analyse write (Inkwell's
# files are covered by its own tests, capture-1.8, metafile-1.4.1 and
# print-1.13): each writer
# runs once to learn the size of its file, then again with the file size
# limit (RLIMIT_FSIZE, SIGXFSZ ignored) at every byte of it, so that a write
# fails there with EFBIG as on a full disk. Every failed run must say so on
# standard error and leave the target as it was (absent, or its old content),
# with no partial file beside it. Small files fail at every byte, larger ones
# at their first bytes, their last and bytes spread between.
#   write_faults.sh SETCALC SETCALC-ANALYSE TCLSH EXAMPLE-CSV
set -uo pipefail
setcalc=$(realpath "$1") analyse=$(realpath "$2") tclsh=$3 example=$(realpath "$4")
work=$(mktemp -d "${TMPDIR:-/tmp}/write-faults.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
runs=0
spread=32

# check NAME TARGET EXPECTED-STDERR-WORD COMMAND...: COMMAND runs in a fresh
# folder holding session.in, session.script and an old target.
check() {
  local name=$1 target=$2 word=$3
  shift 3
  local dir=$work/$name
  mkdir -p "$dir/full"
  cp "$work"/session.* "$dir/full/" 2>/dev/null
  (cd "$dir/full" && "$@" >stdout 2>stderr)
  if [ ! -s "$dir/full/$target" ]; then
    echo "FAIL $name: the unlimited run wrote no $target"; cat "$dir/full/stderr"; failures=$((failures + 1)); return
  fi
  local size
  size=$(stat -c %s "$dir/full/$target")
  # Every byte of a small file; of a larger one the first $spread bytes, the
  # last and $spread spread between them.
  local limits=()
  for ((limit = 0; limit < size; ++limit)); do
    if ((size <= 4 * spread || limit < spread || limit == size - 1 ||
         (limit - spread) % ((size - spread) / spread + 1) == 0)); then
      limits+=("$limit")
    fi
  done
  for limit in "${limits[@]}"; do
    local run=$dir/limit-$limit
    mkdir -p "$run"
    cp "$work"/session.* "$run/" 2>/dev/null
    printf 'old content\n' >"$run/$target"
    # Standard error goes through a pipe: the limit holds for every file the command writes.
    (cd "$run" && trap '' XFSZ && prlimit --fsize="$limit" -- "$@" 2>&1 >/dev/null | cat >stderr)
    runs=$((runs + 1))
    local problem=""
    grep -q "$word" "$run/stderr" || problem="no \"$word\" on standard error"
    [ "$(cat "$run/$target")" = "old content" ] || problem="$problem; the target changed"
    local extra
    extra=$(cd "$run" && ls -A | grep -v -x -e stderr -e session.in -e session.script -e "$target")
    [ -z "$extra" ] || problem="$problem; left behind: $extra"
    if [ -n "$problem" ]; then
      echo "FAIL $name at byte $limit of $size: $problem"
      sed 's/^/  stderr: /' "$run/stderr" | head -5
      failures=$((failures + 1))
    fi
    rm -rf "$run"
  done
  echo "ok   $name: a write failing at any of ${#limits[@]} of the $size bytes is reported and leaves the old file"
}

# "WRITE": the table's cases as a data file.
cat >"$work/session.in" <<'IN'
TTABLE
DV Y
IV A B
READTK
1,0,1
0,1,0
1,1,1
0,-,1
LGXENDOFDATA
WRITE out.csv
IN
: >"$work/session.script"
check write out.csv "WRITE: cannot write" sh -c "exec \"$setcalc\" <session.in"

# "MFFOUT": the minimised function frequencies as CSV.
cat >"$work/session.in" <<'IN'
TTABLE
IV A B C
DV Y
READTK
0,0,0,1
1,0,0,-
1,1,1,1
0,1,1,-
LGXENDOFDATA
SUMMARY
MINIMIZE
1MAT 1
-MAT -
QM
MFFOUT out.csv
IN
check mffout out.csv "MFFOUT: cannot write" sh -c "exec \"$setcalc\" <session.in"

# The exports after a fuzzy analysis: PLOT's data in each dialect that
# writes its own form (comma, Gnuplot, Spss) and its picture (SVG), the Stata
# script and the JACAL expression.
fuzzy_session() {
  cat >"$work/session.in" <<'IN'
FUZZY
IV A B
DV Y
READTK
0.9,0.1,0.8,1
0.7,0.6,0.6,2
0.25,0.1,0.3,3
0.6,0.9,0,4
0.5,0.6,0.5,5
LGXENDOFDATA
MINIMIZE
1MAT 1
NCPOPP 0.7
NCALPHA 1
PELMONC
ADDPRIME 10
ADDPRIME -1
IN
  echo "$1" >>"$work/session.in"
}
spread=10
for dialect in CSV GNUPLOT SPSS SVG; do
  fuzzy_session "PLOT out.txt $dialect"
  check "plot-$dialect" out.txt "PLOT: cannot write" sh -c "exec \"$setcalc\" <session.in"
done
fuzzy_session "STATA out.do casevar"
check stata out.do "STATA: cannot write" sh -c "exec \"$setcalc\" <session.in"
fuzzy_session "JACAL out.jac"
check jacal out.jac "JACAL: cannot write" sh -c "exec \"$setcalc\" <session.in"
spread=32

# The truth table editor's CSV ("Save As" in dialog 102).
cat >"$work/session.in" <<'IN'
elim crisp
data
A,B,Y
1,0,1
1,0,1
0,1,0
1,1,1
ENDOFDATA
labels
ENDOFDATA
IN
cat >"$work/session.script" <<'IN'
dialog 140
click 1010
click 1010
click 1009
click 1
dialog 102
menu 32779
file out.csv
click 2
IN
check editor-csv out.csv "cannot write" sh -c "exec \"$setcalc\" --toolkit=headless --script session.script <session.in"

# The subset/superset table's CSV (dialog 141).
cat >"$work/session.in" <<'IN'
subsuper
data
A,B,Y
1,0,1
0.6,0.2,0.8
0.2,0.7,0.3
ENDOFDATA
IN
cat >"$work/session.script" <<'IN'
dialog 132
click 1010
click 1010
click 1009
click 1
dialog 141
menu 32779
file out.csv
click 2
IN
check subsuper-csv out.csv "could not write the CSV file" sh -c "exec \"$setcalc\" --toolkit=headless --script session.script <session.in"

# setcalc-analyse --output; each run starts tclsh and setcalc, so fewer bytes.
rm -f "$work"/session.*
spread=6
check analyse-output out.txt "cannot write" \
  "$tclsh" "$analyse" "$example" --outcome SURVIVAL --conditions URBAN,LITERATE --output out.txt --setcalc "$setcalc"
# A target name as long as a name may be (255 bytes): the file beside it
# must have a name the system takes, and go again when the write fails.
spread=3
long=$(printf 'n%.0s' {1..251}).txt
check analyse-output-long-name "$long" "cannot write" \
  "$tclsh" "$analyse" "$example" --outcome SURVIVAL --conditions URBAN,LITERATE --output "$long" --setcalc "$setcalc"

# setcalc-analyse --write-data: the raw example data calibrated, as analysed.
spread=6
raw=$(dirname "$example")/countries-raw.csv
check analyse-write-data data.csv "cannot write" \
  "$tclsh" "$analyse" "$raw" --outcome DEMOCRACY --calibrate GDP=2500,8000,20000 \
  --calibrate LITERACY=50,75,95 --calibrate DEMOCRACY=3,5,7 --calibrate URBAN=30,50,70:CITIES \
  --write-data data.csv --setcalc "$setcalc"

echo "$runs runs with a failing write, $failures failures"
[ "$failures" -eq 0 ]
