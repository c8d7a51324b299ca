#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the optimised program and installs it for every user of this machine: the program, its
# port library, the menu entry, the icons, the AppStream metainfo and the licence.
#   bash scripts/install.sh [PREFIX]               installs (PREFIX defaults to /usr/local)
#   bash scripts/install.sh --uninstall [PREFIX]   removes exactly the files an install puts there
# Settings, schedules and logs live in each user's prefix and are never touched.
set -euo pipefail
cd "$(dirname "$0")/.."
uninstall=0
if [ "${1:-}" = "--uninstall" ]; then
    uninstall=1
    shift
fi
prefix=${1:-/usr/local}
case "$prefix" in /*) ;; *) echo "install.sh: the prefix must be a full path" >&2; exit 2 ;; esac

bash scripts/deps.sh
cmake --preset release -DVORLIX_BUILD_TESTS=OFF -DVORLIX_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release --target vorlix

# Root's rights only where the prefix asks for them.
as_owner=()
probe=$prefix
while [ ! -e "$probe" ]; do probe=$(dirname "$probe"); done
if [ ! -w "$probe" ] && [ "$(id -u)" -ne 0 ]; then as_owner=(sudo); fi

if [ "$uninstall" -eq 0 ]; then
    "${as_owner[@]}" cmake --install build/release --prefix "$prefix"
    exit 0
fi

# The files an install would put into the prefix, listed by installing into a scratch folder.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
DESTDIR="$scratch" cmake --install build/release --prefix "$prefix" >/dev/null
(cd "$scratch$prefix" && find . \( -type f -o -type l \) -print) | while IFS= read -r rel; do
    target="$prefix/${rel#./}"
    if [ -e "$target" ] || [ -L "$target" ]; then
        "${as_owner[@]}" rm -f -- "$target"
        echo "-- Removed: $target"
    fi
done
# The program's own folders go when they are empty; shared ones (bin, the icon theme) stay.
for dir in lib/vorlix lib64/vorlix share/doc/vorlix; do
    [ -d "$prefix/$dir" ] && "${as_owner[@]}" rmdir --ignore-fail-on-non-empty -- "$prefix/$dir"
done
exit 0
