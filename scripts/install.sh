#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the optimised program and installs it for every user of this machine: the program, its
# port library, the menu entry, the icons, the AppStream metainfo and the licence, stripped.
#   bash scripts/install.sh [PREFIX]               installs (PREFIX defaults to /usr/local)
#   bash scripts/install.sh --uninstall [PREFIX]   removes what an install put there
# Settings, schedules and logs live in each user's prefix and are never touched. DESTDIR stages
# the install for a package: the program still looks for its library under PREFIX.
# VORLIX_BUILD=<build folder> installs that build as it stands instead of building one.
set -euo pipefail
cd "$(dirname "$0")/.."
uninstall=0
if [ "${1:-}" = "--uninstall" ]; then
    uninstall=1
    shift
fi
prefix=${1:-/usr/local}
case "$prefix" in /*) ;; *) echo "install.sh: the prefix must be a full path" >&2; exit 2 ;; esac
prefix=${prefix%/}
root=${DESTDIR:-}$prefix

build=${VORLIX_BUILD:-}
if [ -z "$build" ]; then
    bash scripts/deps.sh
    cmake --preset program >/dev/null
    cmake --build --preset program --target vorlix
    build=build/program
fi

# Root's rights only where the prefix asks for them.
as_owner=()
probe=$root
while [ ! -e "$probe" ]; do probe=$(dirname "$probe"); done
if [ ! -w "$probe" ] && [ "$(id -u)" -ne 0 ]; then as_owner=(sudo); fi

# The layout an install puts into the prefix, seen by installing into a scratch folder.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
DESTDIR="$scratch" cmake --install "$build" --prefix "$prefix" >/dev/null
layout() { (cd "$scratch$prefix" && find . "$@" | sed 's#^\./##'); }
# The program's own folders: its private library folder and its documentation folder.
libdir=$(layout -name libvorlixio.so.1 -printf '%h\n' | sed 's#^\./##')
own=$(printf '%s\n' "$libdir"; layout -name LICENSE -printf '%h\n' | sed 's#^\./##')
# The folders an install made, kept in the private library folder so an uninstall finds them.
record=$libdir/installed-folders

if [ "$uninstall" -eq 0 ]; then
    made=$(layout -type d | while IFS= read -r d; do [ -e "$root/$d" ] || echo "$d"; done)
    "${as_owner[@]}" cmake --install "$build" --strip --prefix "$prefix"
    # A package staged in DESTDIR is removed by the package manager, which knows its folders.
    [ -z "${DESTDIR:-}" ] || exit 0
    { cat "$root/$record" 2>/dev/null || true; echo "$made"; } | grep -v '^$' | sort -u |
        "${as_owner[@]}" tee "$root/$record.new" >/dev/null
    "${as_owner[@]}" mv -f -- "$root/$record.new" "$root/$record"
    exit 0
fi

layout \( -type f -o -type l \) | while IFS= read -r rel; do
    target="$root/$rel"
    if [ -e "$target" ] || [ -L "$target" ]; then
        "${as_owner[@]}" rm -f -- "$target"
        echo "-- Removed: $target"
    fi
done
made=$(cat "$root/$record" 2>/dev/null || true)
"${as_owner[@]}" rm -f -- "$root/$record"
# The program's own folders and those its install made go, deepest first, when they are empty;
# a folder that was there before the install, or that holds anything else, stays.
{ echo "$own"; echo "$made"; } | grep -v '^$' | sort -u -r | while IFS= read -r dir; do
    target=$root
    [ "$dir" = . ] || target=$root/$dir
    if [ -d "$target" ] && [ -z "$(ls -A "$target")" ]; then
        "${as_owner[@]}" rmdir -- "$target"
        echo "-- Removed: $target"
    fi
done
exit 0
