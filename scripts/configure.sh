#!/usr/bin/env bash
# Configures the Release build in build/ or $HALVO_BUILD_DIR (extra CMake arguments, e.g. -DHALVO_CATALOG_ID=12).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cmake -S "$root" -B "${HALVO_BUILD_DIR:-$root/build}" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
