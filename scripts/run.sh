#!/usr/bin/env bash
# Installs what is missing, builds, and starts Grindolet, or Tomevault when
# its name comes first: `bash scripts/run.sh tomevault`. With `simview` first
# it builds Grindolet and the simulated game's window of the hand test and
# starts that window: `bash scripts/run.sh simview [X Y [MAP [R,G,B]]]`.
set -euo pipefail
cd "$(dirname "$0")/.."
program=grindolet
if [[ "${1:-}" == "grindolet" || "${1:-}" == "tomevault" || "${1:-}" == "simview" ]]; then
    program=$1
    shift
fi
if [[ "$program" == "simview" ]]; then
    # The simulated game is test equipment: it builds with the tests.
    bash scripts/install-deps.sh test
    cmake --preset default -DGRINDOLET_BUILD_TESTS=ON >/dev/null
    cmake --build --preset default -j "$(nproc)" --target grindolet grindolet-simview
    exec ./build/tests/sim/grindolet-simview "$@"
fi
bash scripts/install-deps.sh
cmake --preset default -DGRINDOLET_BUILD_TESTS=OFF -DGRINDOLET_BUILD_BENCH=OFF >/dev/null
cmake --build --preset default -j "$(nproc)" --target "$program"
exec "./build/$program" "$@"
