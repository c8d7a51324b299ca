#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build with scripts/install.sh into a throw-away DESTDIR and checks what a desktop
# machine would get: a stripped program whose run path names the installed port library's
# folder, a menu entry and metainfo that pass the desktop's own validators, every icon size a
# picture of that size; then that an uninstall leaves a prefix as it found it.
#   check_install.sh <build folder>
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
dest=$(mktemp -d)
stubs=$(mktemp -d)
trap 'rm -rf "$dest" "$stubs"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# As a package is staged: the install script into DESTDIR, for the final prefix /usr.
DESTDIR="$dest" VORLIX_BUILD="$build" bash "$source_dir/scripts/install.sh" /usr >"$dest.log" 2>&1 ||
    { cat "$dest.log"; rm -f "$dest.log"; fail "install.sh"; }
rm -f "$dest.log"
root="$dest/usr"
id=org.vorlix.Vorlix

[ -x "$root/bin/vorlix" ] || fail "no program in bin"
[ -z "$(find "$root" -name installed-folders)" ] || fail "the staged package holds the install's note of its folders"
lib=$(find "$root/lib" -name 'libvorlixio.so.1' | head -n1)
[ -n "$lib" ] || fail "no libvorlixio.so.1"
case "$lib" in */vorlix/libvorlixio.so.1) ;; *) fail "libvorlixio is not in a private folder: $lib" ;; esac
# A program holding a file capability runs in the loader's secure mode, which takes only a full
# run path: the folder where the package puts the library, not where it was staged.
libdir=$(dirname "${lib#"$dest"}")
runpath=$(readelf -d "$root/bin/vorlix" | sed -n 's/.*Library runpath: \[\(.*\)\]/\1/p')
[ "$runpath" = "$libdir" ] || fail "the program's run path is '$runpath', not $libdir"
for f in "$root/bin/vorlix" "$lib"; do
    ! readelf -S "$f" | grep -q '\.symtab' || fail "$f is not stripped"
done

desktop="$root/share/applications/$id.desktop"
[ -f "$desktop" ] || fail "no desktop entry"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx "Exec=vorlix" "$desktop" || fail "Exec does not start vorlix"
# The menu hides the entry once the program is gone, as it does the autostart entries.
grep -qx "TryExec=vorlix" "$desktop" || fail "TryExec does not name vorlix"
grep -qx "Icon=$id" "$desktop" || fail "Icon is not $id"
# What the window's class is, the script that runs the program under X checks.
grep -qx "StartupWMClass=Vorlix" "$desktop" || fail "StartupWMClass is not the windows' class Vorlix"

metainfo="$root/share/metainfo/$id.metainfo.xml"
[ -f "$metainfo" ] || fail "no metainfo"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metainfo names another entry"

for s in 16 22 24 32 48 64 128 256; do
    png="$root/share/icons/hicolor/${s}x${s}/apps/$id.png"
    [ -f "$png" ] || fail "no ${s}x${s} icon"
    # Width and height are the 32-bit numbers at bytes 16 and 20 of a PNG.
    size=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
    [ "$size" = "${s}x${s}" ] || fail "the ${s}x${s} icon is $size"
done

grep -q "Permission is hereby granted, free of charge" "$root/share/doc/vorlix/LICENSE" || fail "no licence"

# An uninstall takes away what the install brought, and the folders it made once they are empty;
# what was there before stays.
prefix="$dest/opt/vx"
mkdir -p "$prefix/bin" "$prefix/share/applications"
touch "$prefix/bin/other" "$prefix/share/applications/other.desktop"
before=$(cd "$dest" && find . | sort)
VORLIX_BUILD="$build" bash "$source_dir/scripts/install.sh" "$prefix" >/dev/null || fail "install.sh $prefix"
[ -f "$prefix/share/metainfo/$id.metainfo.xml" ] || fail "nothing installed into $prefix"
VORLIX_BUILD="$build" bash "$source_dir/scripts/install.sh" --uninstall "$prefix" >/dev/null ||
    fail "install.sh --uninstall $prefix"
after=$(cd "$dest" && find . | sort)
[ "$after" = "$before" ] || fail "the uninstall left behind or took away: $(diff <(echo "$before") <(echo "$after") | grep '^[<>]' | tr '\n' ' ')"
# A prefix the install made goes as a whole, with the folders above it that the install made,
# and the uninstall works from what the install noted: it builds nothing (cmake here is a
# stand-in that notes being called).
VORLIX_BUILD="$build" bash "$source_dir/scripts/install.sh" "$dest/new/t2/a/vx" >/dev/null ||
    fail "install.sh into a new prefix"
printf '#!/bin/sh\necho "$*" >>"%s/cmake-called"\nexit 1\n' "$stubs" >"$stubs/cmake"
chmod +x "$stubs/cmake"
(unset VORLIX_BUILD; PATH="$stubs:$PATH" bash "$source_dir/scripts/install.sh" --uninstall "$dest/new/t2/a/vx") \
    >"$stubs/uninstall.log" 2>&1 || fail "uninstall of a new prefix: $(cat "$stubs/uninstall.log")"
[ ! -e "$stubs/cmake-called" ] || fail "the uninstall ran cmake: $(cat "$stubs/cmake-called")"
[ ! -e "$dest/new" ] || fail "the uninstall left $(cd "$dest/new" && find . | tr '\n' ' ')"

# --help is the usage, on stdout; an unknown option is an error with the usage.
help=$(bash "$source_dir/scripts/install.sh" --help) || fail "install.sh --help ended with an error"
grep -q -- '--uninstall \[PREFIX\]' <<<"$help" || fail "install.sh --help said: $help"
rc=0
bash "$source_dir/scripts/install.sh" --frobnicate >/dev/null 2>"$stubs/err" || rc=$?
if [ "$rc" != 2 ] || ! grep -q '^usage:' "$stubs/err"; then
    fail "install.sh --frobnicate (exit $rc): $(cat "$stubs/err")"
fi
echo "install into DESTDIR and a prefix, uninstall: ok"
