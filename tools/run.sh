#!/usr/bin/env bash
# Installs what is needed, builds, and starts the player (arguments go to the player).
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
# The player finds the build's flat-button library through a registry of the build's own, so that the
# user's registration (of an installed library, say) stays as it is.
export PELLUM_COMPONENTS="$PWD/build/components.ini"
./build/brimlet-register "$PWD/build/libBrimlet.so" >/dev/null
exec ./build/pellum "$@"
