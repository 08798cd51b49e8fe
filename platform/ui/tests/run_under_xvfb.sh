#!/usr/bin/env bash
# Runs a program against a private Xvfb server with Qt's X platform.
set -u
prog=$1; shift
command -v Xvfb >/dev/null || { echo "Xvfb is not installed (scripts/setup installs it)"; exit 1; }
fifo=$(mktemp -u); mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xpid=$!
read -r -t 20 display <"$fifo"; rm -f "$fifo"
if [ -z "${display:-}" ]; then kill $xpid 2>/dev/null; echo "Xvfb did not start"; exit 1; fi
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$prog" "$@"
rc=$?
kill $xpid 2>/dev/null; wait $xpid 2>/dev/null
exit $rc
