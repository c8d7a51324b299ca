#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets everything up, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release -DVORLIX_BUILD_TESTS=OFF -DVORLIX_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release --target vorlix
exec ./build/release/vorlix "$@"
