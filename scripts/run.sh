#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up what building and running need, builds the program (build/program) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset program >/dev/null
cmake --build --preset program --target vorlix
exec ./build/program/vorlix "$@"
