#!/usr/bin/env bash
# The test suite under the sanitizers; the first finding fails the run.
#   address:   AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/, over the engine, processor, state,
#              thread, editor, tool and robustness tests.
#   fuzz [s]:  the libFuzzer targets, built in the same tree, each for s seconds (default 60) from the checked-in
#              seeds; an input that crashes, leaks or hangs is kept in build-asan/findings and printed in base 64.
#   thread:    ThreadSanitizer in build-tsan/, over the tests that run two threads at once.
# With no argument, all three.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" fuzz

# Clang: GCC's undefined-behaviour checks make the catalog's compile-time lookups non-constant.
# JUCE's WAV reader keeps channel-mask bits beyond its ChannelType enum in that enum: a harmless load inside
# JUCE that the enum check would stop on, so that one check is left out.
undefined="-fsanitize=undefined -fno-sanitize=enum"

# Left to the normal build: the hosting and DAW tests (no bundle here), the tests that build targets on purpose
# and the golden hashes (they pin GCC's code).
notHere="^(Hosted|HostVst3|halvo_host_tests|Daw\.|ModelContract|ProductLatency|ProductTail|GoldenRender)"

configure() # build folder, sanitizer flags, extra cmake arguments...
{
    local build="$1" flags="$2"
    shift 2
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVO_BUILD_BENCHMARKS=OFF \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" "$@"
}

# The fuzz targets share this tree, so everything in it carries the fuzzer's coverage hooks: one compile of JUCE
# under the address sanitizer serves both the tests and the fuzzers.
asanBuild="$root/build-asan"
configureAddress()
{
    configure "$asanBuild" \
        "-fsanitize=address $undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -fsanitize=fuzzer-no-link" \
        -DHALVO_BUILD_FUZZERS=ON
}

address()
{
    local build="$asanBuild"
    configureAddress
    cmake --build "$build" --target halvo_engine_tests halvo_processor_tests halvo_thread_tests halvo_ui_tests \
        halvo_tool_tests halvo_robustness_tests halvo-render halvo-snapshot
    ASAN_OPTIONS="abort_on_error=1:detect_stack_use_after_return=1" \
        UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        LSAN_OPTIONS="suppressions=$root/tests/sanitizers/leaks.supp:print_suppressions=0" \
        ctest --test-dir "$build" --output-on-failure -j 2 -E "$notHere"
}

fuzzTargets=(State ImpulseResponse)

fuzz() # seconds per target
{
    local seconds="${1:-60}" build="$asanBuild"
    configureAddress
    cmake --build "$build" --target "${fuzzTargets[@]/#/halvo_fuzz_}"
    rm -rf "$build/findings"
    mkdir -p "$build/findings"
    # All targets at once, one per core; the run fails if any finds anything.
    local status=0 pids=() target
    for target in "${fuzzTargets[@]}"; do
        mkdir -p "$build/corpus/$target"
        echo "Fuzzing $target for $seconds s (log: $build/fuzz-$target.log)"
        "$build/tests/fuzz/halvo_fuzz_$target" "$build/corpus/$target" "$root/tests/fuzz/seeds/$target" \
            -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
            -artifact_prefix="$build/findings/$target-" -print_final_stats=1 >"$build/fuzz-$target.log" 2>&1 &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do
        wait "$pid" || status=1
    done
    for target in "${fuzzTargets[@]}"; do
        echo "$target: $(grep -E 'stat::number_of_executed_units' "$build/fuzz-$target.log" | tail -n 1)"
    done
    local finding
    for finding in "$build"/findings/*; do
        [ -e "$finding" ] || continue
        status=1
        echo "Finding $(basename "$finding") ($(stat -c %s "$finding") bytes), in base 64:"
        base64 -w 76 "$finding"
        grep -m 1 -E 'ERROR|SUMMARY' "$build/fuzz-$(basename "$finding" | cut -d- -f1).log" || true
    done
    return $status
}

thread()
{
    local build="$root/build-tsan"
    configure "$build" "-fsanitize=thread -fno-omit-frame-pointer"
    cmake --build "$build" --target halvo_thread_tests
    TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/sanitizers/threads.supp" \
        "$build/tests/halvo_thread_tests"
}

case "${1:-all}" in
    address) address ;;
    fuzz) fuzz "${2:-60}" ;;
    thread) thread ;;
    all) address && fuzz 60 && thread ;;
    *) echo "usage: sanitize.sh [address|fuzz [seconds per target]|thread]" >&2; exit 2 ;;
esac
