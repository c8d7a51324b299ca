#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs, from Debian's packages, what is missing of one of two sets:
#   bash scripts/deps.sh           what building and running the program need
#   bash scripts/deps.sh --tests   that, and what the tests, the benchmarks, fuzzing and the checks need
set -euo pipefail
program=(build-essential cmake ninja-build qt6-base-dev libgl-dev fonts-dejavu-core fonts-liberation)
checks=(libgtest-dev libgmock-dev libbenchmark-dev libxcb1-dev xauth poppler-utils
        desktop-file-utils appstream dex libglib2.0-bin trash-cli libcap2-bin
        clang clang-format libclang-rt-14-dev shellcheck valgrind
        xvfb openbox xdotool x11-apps x11-utils imagemagick)
case "${1:-}" in
'') pkgs=("${program[@]}") ;;
--tests) pkgs=("${program[@]}" "${checks[@]}") ;;
*) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac
missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
