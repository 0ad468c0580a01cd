#!/usr/bin/env bash
# Writes PNGs of the Qt dialogs for review: every transcript with a dialog
# script is replayed with the Qt backend under a private Xvfb display, and a
# picture of the open dialog is saved when it opens and after each action.
# Then setcalc-desktop's windows: the main window with data, the output
# window, the prime implicant chart and the XY plot (OUTDIR/desktop).
# Usage: scripts/screenshots.sh [OUTDIR] [SETCALC]   (default: screenshots/, build/setcalc/app/setcalc)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-screenshots}")
setcalc=$(realpath "${2:-build/setcalc/app/setcalc}")
mkdir -p "$out"

# Prints the lines of section NAME of a transcript.
section() {
  awk -v name="$2" '/^=== /{ on = ($2 == name); next } on' "$1"
}

replay() {
  local count=0 transcript name work
  for transcript in tests/transcripts/*/*.transcript; do
    grep -q '^=== script' "$transcript" || continue
    name=$(basename "$(dirname "$transcript")")-$(basename "$transcript" .transcript)
    work=$(mktemp -d)
    section "$transcript" input >"$work/stdin"
    section "$transcript" script >"$work/script"
    mkdir -p "$out/$name"
    (cd "$work" && "$setcalc" --toolkit=qt --script script --screenshots "$out/$name" <stdin >/dev/null 2>"$out/$name/stderr.txt") || true
    rm -rf "$work"
    count=$((count + 1))
  done
  echo "screenshots of $count sessions in $out"
  tclsh scripts/desktop-screenshots.tcl "$setcalc" "$out/desktop"
}

if [ "${1:-}" = "--inside" ]; then shift; fi
export -f section replay
export out setcalc
exec scripts/with-xvfb.sh bash -c replay
