#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a throw-away DESTDIR and checks what a desktop machine would get: the
# program runs against the installed port library, the menu entry and the metainfo pass the
# desktop's own validators, and every icon size is a picture of that size.
#   check_install.sh <build folder>
set -euo pipefail
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$dest" cmake --install "$build" --prefix /usr >"$dest.log" 2>&1 || { cat "$dest.log"; rm -f "$dest.log"; fail "cmake --install"; }
rm -f "$dest.log"
root="$dest/usr"
id=org.vorlix.Vorlix

[ -x "$root/bin/vorlix" ] || fail "no program in bin"
lib=$(find "$root/lib" -name 'libvorlixio.so.1' | head -n1)
[ -n "$lib" ] || fail "no libvorlixio.so.1"
case "$lib" in */vorlix/libvorlixio.so.1) ;; *) fail "libvorlixio is not in a private folder: $lib" ;; esac
# The installed program finds the installed library, not the build tree's.
resolved=$(env -u LD_LIBRARY_PATH ldd "$root/bin/vorlix" | awk '/libvorlixio/ {print $3}')
[ "$(readlink -f "$resolved")" = "$(readlink -f "$lib")" ] || fail "vorlix loads libvorlixio from '$resolved'"
readelf -d "$root/bin/vorlix" | grep -q 'R.*PATH.*\$ORIGIN' || fail "no \$ORIGIN run path"

desktop="$root/share/applications/$id.desktop"
[ -f "$desktop" ] || fail "no desktop entry"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx "Exec=vorlix" "$desktop" || fail "Exec does not start vorlix"
grep -qx "Icon=$id" "$desktop" || fail "Icon is not $id"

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
echo "install into DESTDIR: ok"
