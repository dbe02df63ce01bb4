#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when one is missing.
set -euo pipefail
# qt6-base-private-dev: a window test queues clicks through Qt's platform interface;
# strace: the INI tests kill a writer at each of its file calls;
# xvfb, dbus-bin, dbus-daemon, at-spi2-core, python3-pyatspi: the accessibility tests read the
# windows over AT-SPI on an X server and buses of its own; xdotool presses keys on that server as
# the operator does; orca is the screen reader whose words the speech test checks.
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools
          qt6-base-private-dev qt6-qpa-plugins libgtest-dev libgmock-dev libbenchmark-dev
          fonts-dejavu-core xdg-utils strace xvfb dbus-bin dbus-daemon at-spi2-core
          python3-pyatspi xdotool orca)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
