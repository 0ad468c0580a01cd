#!/usr/bin/env bash
# Runs a complete fuzzy-set analysis of examples/regions.csv through setcalc,
# as the front end would drive it (examples/analysis.tcl, with the user's
# dialog actions in examples/analysis.script), then the necessary-conditions
# analysis of the same data.
# usage: examples/run-example.sh PATH-TO-SETCALC
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
setcalc=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "#### Truth table analysis of SURVIVAL in examples/regions.csv ####"
tclsh "$here/analysis.tcl" "$setcalc"

# The data block: a line the engine ignores, the header, the rows, ENDOFDATA.
data_block() {
  echo "data"
  cut -d, -f2- "$here/regions.csv"
  echo "ENDOFDATA"
}

{
  echo "neccon"
  data_block
  echo "quit"
} > "$work/session"

echo
echo "#### Necessary conditions for SURVIVAL in examples/regions.csv ####"
"$setcalc" --script "$here/neccon.script" < "$work/session"
