#!/usr/bin/env bash
# Builds every libFuzzer target (fuzz/*_fuzz.cpp, the fuzz preset) and runs
# each for SECONDS (default 60) from its seed corpus in fuzz/corpus/<name>/.
# New inputs go to build-fuzz/corpus/<name>/ (the seeds stay as committed);
# a crash leaves its input in build-fuzz/artifacts/ and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${JOBS:-$(nproc)}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1"
# The picture decoder needs no display.
export QT_QPA_PLATFORM=offscreen

mkdir -p build-fuzz/artifacts
status=0
for source in fuzz/*_fuzz.cpp; do
    target=$(basename "$source" .cpp)
    name=${target%_fuzz}
    mkdir -p "build-fuzz/corpus/$name"
    echo "== $target for ${seconds}s"
    if ! "build-fuzz/fuzz/$target" "build-fuzz/corpus/$name" "fuzz/corpus/$name" \
            -max_total_time="$seconds" -print_final_stats=1 \
            -artifact_prefix="build-fuzz/artifacts/$name-" 2>"build-fuzz/$name.log"; then
        tail -n 60 "build-fuzz/$name.log"
        echo "$target FAILED (log: build-fuzz/$name.log)"
        status=1
    else
        grep -E "^stat::number_of_executed_units|^Done" "build-fuzz/$name.log" || true
    fi
done
exit "$status"
