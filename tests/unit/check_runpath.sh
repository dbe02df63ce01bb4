#!/usr/bin/env bash
# Fails when a program's library search path holds an empty or relative entry: the dynamic
# loader reads those against the current directory.
# Usage: check_runpath.sh <program>...
set -euo pipefail
status=0
for program in "$@"; do
    paths=$(readelf -d "$program" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]$/\2/p')
    while IFS= read -r path; do
        [ -n "$path" ] || continue
        IFS=: read -r -a entries <<< "$path:"
        for entry in "${entries[@]}"; do
            case $entry in
            /* | '$ORIGIN' | '$ORIGIN/'*) ;;
            *) echo "$program: library search path [$path] reads the current directory" >&2
               status=1 ;;
            esac
        done
    done <<< "$paths"
done
exit $status
