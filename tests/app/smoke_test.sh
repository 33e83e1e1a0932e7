#!/usr/bin/env bash
# Starts the real program on a virtual X server, waits for its window by caption, closes it the
# way a window manager does and expects the program to exit with status 0.
# Usage: smoke_test.sh PROGRAM CLOSE_WINDOW CAPTION
set -euo pipefail
program=$1
closer=$2
caption=$3
unset QT_QPA_PLATFORM
exec xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$1" &
    pid=$!
    if ! "$2" "$3" 30; then
        kill "$pid"
        exit 1
    fi
    wait "$pid"
' smoke "$program" "$closer" "$caption"
