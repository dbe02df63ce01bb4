#!/usr/bin/env bash
# The main job: installs what is missing, builds, starts the virtual module velkor-sim on a
# pseudo-terminal that the drivers see as COM1 and on UDP 127.0.0.1:5000, and opens the
# program from its build directory. The virtual module stops when the program ends.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-"$top/build"}
"$top/scripts/build.sh"
bin="$BUILD_DIR/bin"

coproc SIM { exec "$bin/velkor-sim" --pty --udp 127.0.0.1:5000; }
sim_pid=$SIM_PID
stop_sim() {
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
}
trap stop_sim EXIT

# velkor-sim tells where it listens ("pty <path>", "udp <address:port>"), then "ready".
pty=""
while IFS= read -r -t 20 line <&"${SIM[0]}"; do
    case "$line" in
        "pty "*) pty=${line#pty } ;;
        "udp "*) echo "velkor-sim: UDP ${line#udp }" ;;
        ready) break ;;
    esac
done
if [ -z "$pty" ]; then
    echo "velkor-sim did not start" >&2
    exit 1
fi
echo "velkor-sim: COM1 is $pty"

# The help document is looked up in the current directory: start beside it.
cd "$bin"
RAVEL_COM1=$pty ./W_Velkor
