#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# each for a bounded time (seconds per target, default 60). Crashes, leaks and hangs stop the run;
# the input that caused one is left in build-fuzz/findings.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
"$root/scripts/setup.sh" fuzz

build="$root/build-fuzz"
# JUCE's WAV reader keeps channel-mask bits beyond its ChannelType enum in that enum: a harmless load
# inside JUCE that the enum check would stop every run on, so that one check is left out.
sanitizers="-fsanitize=address,undefined -fno-sanitize=enum -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DHALVO_BUILD_FUZZERS=ON -DHALVO_BUILD_TESTS=OFF -DHALVO_BUILD_BENCHMARKS=OFF \
    -DCMAKE_C_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS="$sanitizers"
cmake --build "$build" --target halvo_fuzz_State halvo_fuzz_ImpulseResponse

mkdir -p "$build/findings"
# Both targets at once, one per core; the run fails if either finds anything.
status=0
pids=()
for target in State ImpulseResponse; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    echo "Fuzzing $target for $seconds s (log: $build/fuzz-$target.log)"
    "$build/tests/fuzz/halvo_fuzz_$target" "$corpus" "$root/tests/fuzz/seeds/$target" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$build/findings/$target-" -print_final_stats=1 > "$build/fuzz-$target.log" 2>&1 &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done
for target in State ImpulseResponse; do
    echo "$target: $(grep -E 'stat::number_of_executed_units' "$build/fuzz-$target.log" | tail -n 1)"
done
exit $status
