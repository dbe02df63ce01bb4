#!/usr/bin/env bash
# Installs the build into a fresh folder and runs the end-to-end connection test from there,
# so that the program's folder of the installed tree is shown to hold all it needs.
# Usage: install_check.sh <build dir> <folder under the prefix> <e2e test program>
set -euo pipefail
build=$1
folder=$2
e2e=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
dir="$prefix/$folder"
for file in W_Velkor RavelA.DLL RavelB.DLL RavelC.DLL RavelD.DLL RavelE.DLL RavelF.DLL \
            RavelG.DLL W_Velkor_Napoveda.pdf; do
    [ -f "$dir/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done
# The drivers are loaded by their full path, so the program needs no library search path.
if readelf -d "$dir/W_Velkor" | grep -Eq '\((RUNPATH|RPATH)\)'; then
    echo "installed W_Velkor carries a library search path" >&2
    exit 1
fi
# The test program loads the drivers from its own folder, as W_Velkor does.
cp "$e2e" "$dir/"
QT_QPA_PLATFORM=offscreen "$dir/$(basename "$e2e")"
