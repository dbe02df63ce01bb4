#!/usr/bin/env bash
# Runs a command on a desktop of its own: an X server (Xvfb, on a display number it picks
# itself), a D-Bus session bus, and the accessibility bus with its registry, which the session
# bus starts when the first client asks for it, as it does for a screen reader. Each of them
# ends with the command; its exit code is the script's.
set -euo pipefail
runtime=$(mktemp -d)
xvfb=
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$runtime"
}
trap cleanup EXIT

mkfifo "$runtime/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$runtime/display" \
    2>"$runtime/xvfb.log" &
xvfb=$!
if ! read -r display <"$runtime/display"; then
    cat "$runtime/xvfb.log" >&2
    exit 1
fi

# The accessibility bus keeps its socket in the runtime folder, so parallel runs stay apart;
# the session bus tells where it is.
export DISPLAY=":$display" XDG_RUNTIME_DIR="$runtime" GSETTINGS_BACKEND=memory
unset AT_SPI_BUS_ADDRESS
# Qt offers its windows on the bus even where no desktop setting asks for it.
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
dbus-run-session -- "$@"
