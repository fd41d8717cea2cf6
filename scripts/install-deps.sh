#!/usr/bin/env bash
# Installs what building (and, with "test", testing) needs on Debian 12.
set -euo pipefail
want=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libx11-dev libxext-dev libxtst-dev libxi-dev
      libcurl4-openssl-dev libc-ares-dev libsodium-dev libjpeg-dev libasound2-dev qt6-webengine-dev ccache)
if [[ "${1:-}" == "test" ]]; then
    want+=(libgtest-dev libgmock-dev libbenchmark-dev libopencv-dev xvfb x11-utils xauth clang libclang-rt-14-dev python3)
else
    want+=(qt6-qpa-plugins)
fi
missing=()
for p in "${want[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
