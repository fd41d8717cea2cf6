#!/usr/bin/env bash
# Installs what is missing, builds, and starts Grindolet, or Tomevault when
# its name comes first: `bash scripts/run.sh tomevault`.
set -euo pipefail
cd "$(dirname "$0")/.."
program=grindolet
if [[ "${1:-}" == "grindolet" || "${1:-}" == "tomevault" ]]; then
    program=$1
    shift
fi
bash scripts/install-deps.sh
cmake --preset default -DGRINDOLET_BUILD_TESTS=OFF -DGRINDOLET_BUILD_BENCH=OFF >/dev/null
cmake --build --preset default -j "$(nproc)" --target "$program"
exec "./build/$program" "$@"
