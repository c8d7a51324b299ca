#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What each script asks Debian for on a machine that has nothing: run.sh and install.sh what
# building and running the program need, test.sh that and what the tests and checks need. The
# package tools and cmake are stand-ins here that note what they are asked and stop the script
# before it builds anything.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
cat >"$scratch/bin/dpkg-query" <<'TOOL'
#!/bin/sh
exit 1
TOOL
cat >"$scratch/bin/apt-get" <<'TOOL'
#!/bin/sh
[ "$1" = install ] || exit 0
shift
for a in "$@"; do case "$a" in -*) ;; *) echo "$a" >>"$ASKED" ;; esac; done
TOOL
cat >"$scratch/bin/sudo" <<'TOOL'
#!/bin/sh
exec "$@"
TOOL
cat >"$scratch/bin/cmake" <<'TOOL'
#!/bin/sh
exit 1
TOOL
chmod +x "$scratch/bin"/*

asked() { # script and its arguments; prints the packages it asked for, one a line
    rm -f "$scratch/asked"
    touch "$scratch/asked"
    (cd "$scratch" && PATH="$scratch/bin:$PATH" ASKED="$scratch/asked" VORLIX_BUILD='' bash "$@" >/dev/null 2>&1) || true
    sort "$scratch/asked"
}
check_set() { # name, packages asked, packages that must be there, packages that must not
    local name=$1 got=$2 want=$3 not=$4 p
    for p in $want; do grep -qx "$p" <<<"$got" || fail "$name does not install $p"; done
    for p in $not; do ! grep -qx "$p" <<<"$got" || fail "$name installs $p, which only the tests need"; done
}
program="build-essential cmake ninja-build qt6-base-dev fonts-liberation"
checks="xvfb openbox xdotool x11-utils imagemagick clang libclang-rt-14-dev libgtest-dev libbenchmark-dev libcap2-bin poppler-utils valgrind"
for script in run.sh install.sh; do
    check_set "$script" "$(asked "$source_dir/scripts/$script")" "$program" "$checks"
done
check_set test.sh "$(asked "$source_dir/scripts/test.sh")" "$program $checks" ""
echo "package sets: ok"
