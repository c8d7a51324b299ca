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
usage() {
    cat <<'EOF'
usage: bash scripts/install.sh [PREFIX]               build and install (PREFIX: /usr/local)
       bash scripts/install.sh --uninstall [PREFIX]   remove what an install put into PREFIX
PREFIX is a full path. DESTDIR=<folder> stages the install for a package; VORLIX_BUILD=<build
folder> installs that build as it stands instead of building one.
EOF
}
uninstall=0
case "${1:-}" in
-h | --help) usage; exit 0 ;;
--uninstall) uninstall=1; shift ;;
-*) usage >&2; exit 2 ;;
esac
[ $# -le 1 ] || { usage >&2; exit 2; }
prefix=${1:-/usr/local}
case "$prefix" in /*) ;; *) echo "install.sh: the prefix must be a full path" >&2; exit 2 ;; esac
prefix=${prefix%/}
root=${DESTDIR:-}$prefix

# Root's rights only where the prefix asks for them. The folders above the prefix that do not
# exist yet are the install's own to make, and to remove again.
as_owner=()
above=()
probe=$root
while [ ! -e "$probe" ]; do
    [ "$probe" = "$root" ] || above+=("$probe")
    probe=$(dirname "$probe")
done
if [ ! -w "$probe" ] && [ "$(id -u)" -ne 0 ]; then as_owner=(sudo); fi

# What an install keeps in its private library folder so an uninstall needs no build: the files
# it put into the prefix and the folders it made (inside the prefix relative to it, above it
# with their full path).
files_note=installed-files
folders_note=installed-folders

# The layout an install puts into the prefix, seen by installing a build into a scratch folder.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
layout_of() { # build folder
    DESTDIR="$scratch" cmake --install "$1" --prefix "$prefix" >/dev/null
    (cd "$scratch$prefix" && find . \( -type f -o -type l \) | sed 's#^\./##' | sort)
}
# The program's own folders: its private library folder and its documentation folder.
own_folders() { # file list
    grep -E '(^|/)(libvorlixio\.so\.1|LICENSE)$' <<<"$1" | while IFS= read -r f; do dirname "$f"; done
}

if [ "$uninstall" -eq 0 ]; then
    build=${VORLIX_BUILD:-}
    if [ -z "$build" ]; then
        bash scripts/deps.sh
        cmake --preset program >/dev/null
        cmake --build --preset program --target vorlix
        build=build/program
    fi
    files=$(layout_of "$build")
    lib=$(grep -E '(^|/)libvorlixio\.so\.1$' <<<"$files" | head -n1 || true)
    [ -n "$lib" ] || { echo "install.sh: $build installs no port library" >&2; exit 1; }
    libdir=$(dirname "$lib")
    made=$(cd "$scratch$prefix" && find . -type d | sed 's#^\./##' |
        while IFS= read -r d; do [ -e "$root/$d" ] || echo "$d"; done)
    "${as_owner[@]}" cmake --install "$build" --strip --prefix "$prefix"
    # A package staged in DESTDIR is removed by the package manager, which knows its files.
    [ -z "${DESTDIR:-}" ] || exit 0
    note() { # note name, new lines: the note keeps what earlier installs put there too
        { cat "$root/$libdir/$1" 2>/dev/null || true; printf '%s\n' "${@:2}"; } | grep -v '^$' | sort -u |
            "${as_owner[@]}" tee "$root/$libdir/$1.new" >/dev/null
        "${as_owner[@]}" mv -f -- "$root/$libdir/$1.new" "$root/$libdir/$1"
    }
    note "$files_note" "$files"
    note "$folders_note" "$made" "${above[@]}"
    exit 0
fi

# The notes of the install in this prefix; without them (an install made by `cmake --install`
# itself, or by an install script that kept no list of its files) the layout of the build named
# by VORLIX_BUILD, or of build/program, as it stands: an uninstall builds nothing.
notes=
for d in "$root"/lib*/vorlix "$root"/lib/*/vorlix; do
    if [ -f "$d/$files_note" ]; then notes=$d; break; fi
done
made=
if [ -n "$notes" ]; then
    files=$(cat "$notes/$files_note")
    made=$(cat "$notes/$folders_note" 2>/dev/null || true)
else
    build=${VORLIX_BUILD:-build/program}
    if [ ! -f "$build/cmake_install.cmake" ]; then
        echo "install.sh: $root holds no note of an install, and there is no build in $build" \
            "to learn its files from" >&2
        exit 1
    fi
    files=$(layout_of "$build")
    for d in "$root"/lib*/vorlix "$root"/lib/*/vorlix; do
        if [ -f "$d/$folders_note" ]; then made=$(cat "$d/$folders_note"); break; fi
    done
fi

while IFS= read -r rel; do
    [ -n "$rel" ] || continue
    target="$root/$rel"
    if [ -e "$target" ] || [ -L "$target" ]; then
        "${as_owner[@]}" rm -f -- "$target"
        echo "-- Removed: $target"
    fi
done <<<"$files"
own=$(own_folders "$files")
while IFS= read -r d; do
    [ -z "$d" ] || "${as_owner[@]}" rm -f -- "$root/$d/$files_note" "$root/$d/$folders_note"
done <<<"$own"
# The program's own folders and those its install made go, deepest first, when they are empty;
# a folder that was there before the install, or that holds anything else, stays. A folder
# above the prefix is taken only when it is one of the prefix's parents.
{ echo "$own"; echo "$made"; } | while IFS= read -r dir; do
    case "$dir" in
    '') ;;
    .) echo "$root" ;;
    /*) case "$root/" in "$dir"/*) echo "$dir" ;; esac ;;
    *) echo "$root/$dir" ;;
    esac
done | awk -F/ '{ print NF "\t" $0 }' | sort -t "$(printf '\t')" -k1,1nr -k2 -u | cut -f2- |
    while IFS= read -r target; do
        if [ -d "$target" ] && [ -z "$(ls -A "$target")" ]; then
            "${as_owner[@]}" rmdir -- "$target"
            echo "-- Removed: $target"
        fi
    done
exit 0
