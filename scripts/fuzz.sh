#!/usr/bin/env bash
# Runs the libFuzzer targets (the state decoder and the impulse-response file reader) for a bounded time each,
# in the address-sanitizer tree: scripts/fuzz.sh [seconds per target, default 60].
exec "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/sanitize.sh" fuzz "${1:-60}"
