# Sourced by demo.sh and desktop.sh: the build tree they share, and `step`,
# which runs a command with its output in the build log and, when it fails,
# shows the log's last lines. Set `name` (the script's) before sourcing.
dir=build-demo
log=$dir/build.log
mkdir -p "$dir"
: >"$log"

step() {
  echo "$name: $1 (log: $log)" >&2
  shift
  if ! "$@" >>"$log" 2>&1; then
    echo "$name: failed; the last lines of $log:" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
}

# ccache, when installed, for quicker rebuilds.
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
