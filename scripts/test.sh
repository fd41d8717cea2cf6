#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test through CTest
# under an Xvfb of our own on a free display number; then the whole suite
# again under the address and undefined-behaviour sanitizers (asan preset),
# and every fuzz target for FUZZ_SECONDS (20) each.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
cmake --preset default -DGRINDOLET_BUILD_TESTS=ON -DGRINDOLET_BUILD_BENCH=ON >/dev/null
cmake --build --preset default -j "$(nproc)"

# Xvfb picks a free display number itself and tells us which. -noreset: a
# server that resets whenever its last client leaves refuses the next test's
# connection while it does.
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r display_number <"$fifo"
export DISPLAY=":${display_number}"

ctest --preset default -j "$(nproc)" --timeout 600

# The sanitizer run needs no benchmarks.
cmake --preset asan -DGRINDOLET_BUILD_TESTS=ON -DGRINDOLET_BUILD_BENCH=OFF >/dev/null
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan -j "$(nproc)" --timeout 900 -LE x11
# On the real display the X library's own modules, loaded and unloaded on the
# way, leave a buffer that no suppression can name, and the system's web engine
# frees one of its objects with a mismatched size: the X11 tests run with the
# other address and undefined-behaviour checks, without those two.
ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0 ctest --preset asan -j "$(nproc)" --timeout 900 -L x11

bash scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
