#!/usr/bin/env bash
# Runs an analysis of examples/regions.csv through setcalc, as the front end
# would drive it: the command, the data block and the user's dialog actions.
# usage: examples/run-example.sh PATH-TO-SETCALC
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
setcalc=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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

echo "== Necessary conditions for SURVIVAL in examples/regions.csv =="
"$setcalc" --script "$here/neccon.script" < "$work/session"
