#!/usr/bin/env bash
# Sets up, builds everything (Release) and runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/configure.sh" "$@"
cmake --build "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j 2
