#!/usr/bin/env bash
# Sets up and builds the plug-ins (VST3 and LV2, Release) of several products in build/:
#   scripts/build-plugins.sh --all | --products 2,12,38 [--install] [extra CMake arguments]
# The code the products share is built first, then one product at a time, with one line each and a
# progress count. --install copies each product's bundles into ~/.vst3 and ~/.lv2 as soon as it is built.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${HALVO_BUILD_DIR:-$root/build}"

usage() {
    echo "usage: $0 --all | --products ID,ID,... [--install] [CMake arguments]" >&2
    exit 2
}
products=""
install=false
cmake_args=()
while [ $# -gt 0 ]; do
    case "$1" in
        --all) products=all ;;
        --products) [ $# -ge 2 ] || usage; products="$2"; shift ;;
        --products=*) products="${1#--products=}" ;;
        --install) install=true ;;
        -*) cmake_args+=("$1") ;;
        *) usage ;;
    esac
    shift
done
[ -n "$products" ] || usage

"$root/scripts/setup.sh"
logs="$build/plugin-logs"
mkdir -p "$logs"
"$root/scripts/configure.sh" "-DHALVO_PRODUCTS=$products" "${cmake_args[@]}" >"$logs/configure.log" 2>&1 \
    || { cat "$logs/configure.log" >&2; exit 1; }
build_step() {
    local log="$1"
    shift
    if ! cmake --build "$build" "$@" >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "build failed, see $log" >&2
        exit 1
    fi
}
start=$SECONDS
build_step "$logs/shared.log" --target halvo_plugin_processor
echo "Shared code (JUCE, Processor, editor, engines) built in $((SECONDS - start)) s"

vst3_dir="$HOME/.vst3"
lv2_dir="$HOME/.lv2"
total=$(wc -l <"$build/plugins.tsv")
count=0
while IFS=$'\t' read -r id name target uri vst3 lv2; do
    count=$((count + 1))
    start=$SECONDS
    build_step "$logs/$id.log" --target "${target}_VST3" "${target}_LV2"
    line="[$count/$total] $name ($uri) built in $((SECONDS - start)) s"
    if $install; then
        mkdir -p "$vst3_dir" "$lv2_dir"
        for bundle in "$vst3" "$lv2"; do
            case "$bundle" in *.vst3) destination="$vst3_dir" ;; *) destination="$lv2_dir" ;; esac
            rm -rf "${destination:?}/$(basename "$bundle")"
            cp -R "$bundle" "$destination/"
        done
        line="$line, installed into $vst3_dir and $lv2_dir"
    fi
    echo "$line"
done <"$build/plugins.tsv"
