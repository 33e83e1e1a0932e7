#!/usr/bin/env bash
# Starts the real program on a virtual X server with Qt's own command-line options, which must
# change nothing: the window must come up on X with its caption and its size of 670x450. Then it
# closes the window the way a window manager does and expects the program to exit with status 0.
# The session also names a Wayland compositor that is not running, so the program has to fall
# back to X by itself.
# Usage: smoke_test.sh PROGRAM CLOSE_WINDOW CAPTION
set -euo pipefail
program=$1
closer=$2
caption=$3
unset QT_QPA_PLATFORM
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=no-compositor-here
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    program=$1 closer=$2 caption=$3
    "$program" -platform offscreen -reverse -style windows -qwindowtitle XYZ \
        -qwindowgeometry 300x200+5+5 &
    pid=$!
    size=""
    for _ in $(seq 300); do
        size=$(xwininfo -root -tree | grep -aF "\"$caption\": (" | grep -oE "[0-9]+x[0-9]+\+" | head -n 1) || true
        [ -n "$size" ] && break
        sleep 0.1
    done
    if [ "$size" != "670x450+" ]; then
        echo "no window captioned \"$caption\" of 670x450; the windows are:"
        xwininfo -root -tree
        kill "$pid"
        exit 1
    fi
    if ! "$closer" "$caption" 30; then
        kill "$pid"
        exit 1
    fi
    wait "$pid"
' smoke "$program" "$closer" "$caption"
