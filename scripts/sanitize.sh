#!/usr/bin/env bash
# The test suite under the sanitizers; the first finding fails the run.
#   address: AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/, over the engine, processor, state,
#            thread, editor and tool tests.
#   thread:  ThreadSanitizer in build-tsan/, over the tests that run two threads at once.
# With no argument, both.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" fuzz

# Clang: GCC's undefined-behaviour checks make the catalog's compile-time lookups non-constant.
# JUCE's WAV reader keeps channel-mask bits beyond its ChannelType enum in that enum: a harmless load inside
# JUCE that the enum check would stop on, so that one check is left out.
undefined="-fsanitize=undefined -fno-sanitize=enum"

# Left to the normal build: the hosting tests (no bundle here), the tests that build targets on purpose, the
# golden hashes (they pin GCC's code) and the robustness tests (their allocation counter takes over malloc,
# which the address sanitizer must own).
notHere="^(Hosted|HostVst3|halvo_host_tests|ModelContract|ProductLatency|ProductTail|GoldenRender|Catalog/RobustnessTest|AllocationCounter|halvo_robustness_tests)"

configure() # build folder, sanitizer flags
{
    CC=clang CXX=clang++ cmake -S "$root" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVO_BUILD_BENCHMARKS=OFF \
        -DCMAKE_C_FLAGS="$2" -DCMAKE_CXX_FLAGS="$2" \
        -DCMAKE_EXE_LINKER_FLAGS="$2" -DCMAKE_SHARED_LINKER_FLAGS="$2"
}

address()
{
    local build="$root/build-asan"
    configure "$build" "-fsanitize=address $undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
    cmake --build "$build" --target halvo_engine_tests halvo_processor_tests halvo_thread_tests halvo_ui_tests \
        halvo_tool_tests halvo-render halvo-snapshot
    ASAN_OPTIONS="abort_on_error=1:detect_stack_use_after_return=1" \
        UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        LSAN_OPTIONS="suppressions=$root/tests/sanitizers/leaks.supp:print_suppressions=0" \
        ctest --test-dir "$build" --output-on-failure -j 2 -E "$notHere"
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
    thread) thread ;;
    all) address && thread ;;
    *) echo "usage: sanitize.sh [address|thread]" >&2; exit 2 ;;
esac
