#!/usr/bin/env bash
# Installs what is missing, builds the game into build-play/ and starts it through the launcher.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-play -DCMAKE_BUILD_TYPE=Release -DORBALON_TESTS=OFF -DORBALON_BENCH=OFF
cmake --build build-play -j"$(nproc)"
cd build-play
exec ./Orbalon
