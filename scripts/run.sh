#!/usr/bin/env bash
# Installs what is missing, builds, and starts Grindolet.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default -DGRINDOLET_BUILD_TESTS=OFF -DGRINDOLET_BUILD_BENCH=OFF >/dev/null
cmake --build --preset default -j "$(nproc)" --target grindolet
exec ./build/grindolet "$@"
