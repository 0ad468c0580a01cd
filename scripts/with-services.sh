#!/usr/bin/env bash
# Runs a command with a private X display (Xvfb) and a private CUPS server on the
# loopback that has one queue, "inkwell-test", writing every job to a file in a folder.
#   scripts/with-services.sh COMMAND [ARGS...]
# The command sees DISPLAY, CUPS_SERVER and INKWELL_TEST_QUEUE/INKWELL_TEST_QUEUE_OUT;
# a service that cannot start leaves its variable unset and says why on stderr
# (INKWELL_NO_CUPS_REASON holds the reason for the tests). Both are stopped at the end.
set -uo pipefail

work=$(mktemp -d /tmp/inkwell-services.XXXXXX)
# cupsd runs its backends as an unprivileged user, who must reach them.
chmod 755 "$work"
xvfb_pid=""
cupsd_pid=""
cleanup() {
  [ -n "$cupsd_pid" ] && kill "$cupsd_pid" 2>/dev/null && wait "$cupsd_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# --- Xvfb: it picks a free display number itself and writes it to fd 3.
if command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  if [ -s "$work/display" ]; then
    export DISPLAY=":$(head -n1 "$work/display")"
  else
    echo "with-services: Xvfb did not start (see its log below); display tests will be skipped" >&2
    cat "$work/xvfb.log" >&2
    unset DISPLAY
  fi
else
  echo "with-services: Xvfb is not installed; display tests will be skipped" >&2
  unset DISPLAY
fi

# --- cupsd: its own configuration and spool in $work, listening on 127.0.0.1 only.
start_cups() {
  command -v cupsd >/dev/null || { reason="cupsd is not installed"; return 1; }
  command -v lpadmin >/dev/null || { reason="lpadmin is not installed"; return 1; }
  local port
  port=$(echo 'set s [socket -server {} -myaddr 127.0.0.1 0]; puts [lindex [fconfigure $s -sockname] 2]; close $s' | tclsh) \
    || { reason="no free loopback port"; return 1; }
  local c="$work/cups"
  mkdir -p "$c"/{spool,tmp,cache,state,log,out,bin/backend}
  # The test queue's backend: every job lands in out/ as job-<id>, as sent,
  # with its copy count in job-<id>.copies.
  local x
  for x in /usr/lib/cups/*; do [ "${x##*/}" = backend ] || ln -s "$x" "$c/bin/"; done
  cat >"$c/bin/backend/inkwellfile" <<'BACKEND'
#!/bin/sh
[ $# -eq 0 ] && exit 0
out=${DEVICE_URI#inkwellfile:}
if [ $# -ge 6 ]; then cp "$6" "$out/job-$1.tmp"; else cat >"$out/job-$1.tmp"; fi
echo "$4" >"$out/job-$1.copies"
chmod 644 "$out/job-$1.tmp" "$out/job-$1.copies" && mv "$out/job-$1.tmp" "$out/job-$1"
BACKEND
  chmod 755 "$c/bin/backend/inkwellfile"
  chmod 1777 "$c/out" "$c/tmp"
  cat >"$c/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
LogLevel warn
Browsing Off
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat >"$c/cups-files.conf" <<CONF
ServerRoot $c
RequestRoot $c/spool
TempDir $c/tmp
CacheDir $c/cache
StateDir $c/state
ErrorLog $c/log/error_log
AccessLog $c/log/access_log
PageLog $c/log/page_log
ServerBin $c/bin
Printcap $c/printcap
CONF
  cupsd -f -c "$c/cupsd.conf" -s "$c/cups-files.conf" >"$c/log/stdout" 2>&1 &
  cupsd_pid=$!
  export CUPS_SERVER="127.0.0.1:$port"
  for _ in $(seq 50); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.1; done
  lpstat -r 2>/dev/null | grep -q "is running" || { cat "$c/log/stdout" "$c/log/error_log" >&2 2>/dev/null; reason="cupsd did not start"; return 1; }
  lpadmin -p inkwell-test -E -v "inkwellfile:$c/out" 2>"$c/log/lpadmin" \
    || { cat "$c/log/lpadmin" >&2; reason="lpadmin could not create the test queue"; return 1; }
  export INKWELL_TEST_QUEUE=inkwell-test INKWELL_TEST_QUEUE_OUT="$c/out"
  return 0
}
reason=""
if ! start_cups; then
  echo "with-services: $reason; CUPS tests will be skipped" >&2
  export INKWELL_NO_CUPS_REASON="$reason"
  unset CUPS_SERVER INKWELL_TEST_QUEUE INKWELL_TEST_QUEUE_OUT
fi

"$@"
status=$?
exit $status
