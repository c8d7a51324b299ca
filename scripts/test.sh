#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets everything up, builds the program and runs the whole test suite (CI calls this).
# The tests run offscreen in throw-away folders: nothing outside the build tree is touched.
# VORLIX_PRESET picks another build of the tree (ci, asan, clang); the default is dev.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${VORLIX_PRESET:-dev}
bash scripts/deps.sh --tests
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch"/{home,config,data,runtime,prefix}
chmod 700 "$scratch/runtime"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export XDG_RUNTIME_DIR="$scratch/runtime" VORLIX_HOME="$scratch/prefix" QT_QPA_PLATFORM=offscreen
ctest --preset "$preset" -j "$(nproc)" "$@"
