#!/usr/bin/env bash
# Validates every plug-in build/ holds (build/plugins.tsv) as hosts do: Steinberg's VST3 validator with its
# extensive tests, our hosted test (tests/plugin/host) and the LV2 checks (lv2_validate on the bundle's
# Turtle files, lv2info loading it). One line per product, then "N passed, M failed"; exits non-zero when
# any product fails. Each check's output is kept in build/validation/.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${HALVO_BUILD_DIR:-$root/build}"
list="$build/plugins.tsv"
if [ ! -f "$list" ]; then
    echo "no plug-ins configured in $build: run scripts/build-plugins.sh --products ID,... first" >&2
    exit 2
fi

# Steinberg's validator, built from the SDK source once into the build tree.
tools="${HALVO_SHARED_TOOLS:-$root/../shared/tools}"
[ -x "$tools/vst3-validator-build" ] || tools=/work/shared/tools
validator=$("$tools/vst3-validator-build" "$build/vst3-validator") || exit 1
logs="$build/validation"
mkdir -p "$logs"
if ! cmake --build "$build" --target halvo_host_tests >"$logs/build.log" 2>&1; then
    tail -n 40 "$logs/build.log" >&2
    exit 1
fi
host_tests="$build/tests/plugin/host/halvo_host_tests"

total=$(wc -l <"$list")
count=0
passed=0
failed=0
while IFS=$'\t' read -r id name target uri vst3 lv2; do
    count=$((count + 1))
    failures=()
    "$validator" -e "$vst3" >"$logs/$id-vst3-validator.log" 2>&1 </dev/null || failures+=("VST3 validator")
    # Test names end in the product's name.
    "$host_tests" --gtest_filter="*/${name#Halvo }" >"$logs/$id-hosted.log" 2>&1 </dev/null || failures+=("hosted test")
    lv2_validate "$lv2"/*.ttl >"$logs/$id-lv2-validate.log" 2>&1 </dev/null || failures+=("lv2_validate")
    if grep -q "^error:\|^warning:" "$logs/$id-lv2-validate.log"; then
        failures+=("lv2_validate messages")
    fi
    LV2_PATH="$(dirname "$lv2")" lv2info "$uri" >"$logs/$id-lv2info.log" 2>&1 </dev/null || failures+=("lv2info")

    if [ ${#failures[@]} -eq 0 ]; then
        passed=$((passed + 1))
        tests=$(grep -o "Result: [0-9]* tests passed" "$logs/$id-vst3-validator.log" | grep -o "[0-9]*" | head -n 1)
        echo "[$count/$total] $name: passed (VST3 validator ${tests:-?} tests, hosted test, lv2_validate, lv2info)"
    else
        failed=$((failed + 1))
        joined=$(printf ", %s" "${failures[@]}")
        echo "[$count/$total] $name: FAILED ${joined:2} (logs: $logs/$id-*.log)"
    fi
done <"$list"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
