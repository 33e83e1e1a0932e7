#!/usr/bin/env bash
# The real program in a Wayland session without X.
#
# "session": a headless weston on a socket in a fresh runtime folder. The window must appear on
# the compositor (its title and a first buffer in the client's protocol log) and the program must
# keep running until it is closed. Weston offers no way to close a client's window from outside,
# so the test ends the program with SIGTERM and expects that signal, not an earlier exit, to end
# it. Exit status 77 (skipped) when weston is not installed.
#
# "no-compositor": QT_QPA_PLATFORM=wayland with no compositor must end with status 2 and one line
# on standard error, never an abort.
#
# Usage: wayland_smoke_test.sh session PROGRAM CAPTION
#        wayland_smoke_test.sh no-compositor PROGRAM
set -euo pipefail
mode=$1
program=$2
runtime=$(mktemp -d)
chmod 700 "$runtime"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$runtime"
}
trap cleanup EXIT

run_without_display() {
    env -u DISPLAY -u QT_QPA_PLATFORM -u WAYLAND_SOCKET XDG_RUNTIME_DIR="$runtime" "$@"
}

no_compositor() {
    local status=0
    run_without_display QT_QPA_PLATFORM=wayland "$program" 2>"$runtime/errors" || status=$?
    if [ "$status" -ne 2 ] || [ "$(wc -l <"$runtime/errors")" -ne 1 ]; then
        echo "expected status 2 and one line, got status $status and:"
        cat "$runtime/errors"
        exit 1
    fi
    cat "$runtime/errors"
}

# Whether the client's protocol log shows the window's title and a first buffer.
window_shown() {
    grep -aqF "set_title(\"$1\")" "$runtime/program.log" &&
        grep -aqF ".attach(wl_buffer@" "$runtime/program.log"
}

session() {
    local caption=$1 socket=kellamiro-smoke
    if ! command -v weston >/dev/null; then
        echo "weston is not installed: skipped"
        exit 77
    fi
    XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=$socket \
        >"$runtime/weston.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 200); do
        [ -S "$runtime/$socket" ] && break
        sleep 0.1
    done
    run_without_display WAYLAND_DISPLAY=$socket WAYLAND_DEBUG=client "$program" \
        2>"$runtime/program.log" &
    local pid=$!
    pids+=("$pid")
    for _ in $(seq 300); do
        window_shown "$caption" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    sleep 1
    if ! kill -0 "$pid" 2>/dev/null || ! window_shown "$caption"; then
        echo "no window captioned \"$caption\" stayed on the compositor; the program wrote:"
        grep -av '^\[' "$runtime/program.log" || true
        echo "weston wrote:"
        cat "$runtime/weston.log"
        exit 1
    fi
    local status=0
    kill -TERM "$pid"
    wait "$pid" || status=$?
    if [ "$status" -ne 143 ]; then
        echo "the program ended with status $status, not by the signal"
        exit 1
    fi
}

case $mode in
    session) session "$3" ;;
    no-compositor) no_compositor ;;
    *) echo "unknown mode $mode" >&2; exit 2 ;;
esac
