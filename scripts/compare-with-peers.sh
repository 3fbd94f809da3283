#!/usr/bin/env bash
# Our LV2 bundles against the open-source plug-ins a musician would pick for the same job, side by side on
# this machine (minimum CPU ns per stereo frame, and each peer's ratio to ours):
#   scripts/compare-with-peers.sh [-r ROUNDS] [ID ...]
# Compares every product the build tree lists in build/plugins.tsv (scripts/build-plugins.sh builds them), or
# only the ids given. Instruments are measured holding one note and eight. The peers come from Debian's LV2
# collections through the shared peer-bench tool, which fetches them once without installing them.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${HALVO_BUILD_DIR:-$root/build}"
peer_bench="${HALVO_PEER_BENCH:-$root/../shared/tools/lv2-bench/peer-bench}"
rounds=5
if [ "${1:-}" = "-r" ]; then
    rounds="$2"
    shift 2
fi
[ -x "$peer_bench" ] || { echo "compare-with-peers: peer-bench not found at $peer_bench" >&2; exit 2; }
[ -s "$build/plugins.tsv" ] || { echo "compare-with-peers: no bundles listed in $build/plugins.tsv" >&2; exit 2; }

mda=http://drobilla.net/plugins/mda
calf=http://calf.sourceforge.net/plugins
x42=http://gareus.org/oss/lv2
compressors="$x42/darc#stereo http://lsp-plug.in/plugins/lv2/compressor_stereo"
equalisers="$calf/Equalizer8Band $x42/fil4#stereo"
saturators="$mda/Overdrive $calf/Saturator"
reverbs="urn:dragonfly:plate $calf/Reverb"
echoes="$mda/Delay $calf/VintageDelay"

# The peers doing each product's job; a product without a peer is left out.
peers_of() {
    case "$1" in
        2 | 3 | 4 | 5) echo "$compressors" ;;
        7) echo "$calf/Gate" ;;
        8) echo "$mda/DeEss" ;;
        9) echo "$x42/dpl#stereo" ;;
        10) echo "$calf/MultibandCompressor" ;;
        11 | 12 | 13 | 14 | 15 | 16 | 17 | 18) echo "$equalisers" ;;
        21 | 22 | 23) echo "$calf/TapeSimulator" ;;
        24 | 25 | 26 | 27 | 28 | 29 | 49 | 52 | 54) echo "$saturators" ;;
        30) echo "$mda/Degrade" ;;
        31 | 32 | 33 | 34 | 35 | 40) echo "$reverbs" ;;
        36 | 37 | 38 | 39) echo "$echoes" ;;
        41 | 47) echo "$calf/MultiChorus" ;;
        42) echo "$calf/Flanger" ;;
        43) echo "$calf/Phaser" ;;
        44) echo "$calf/RotarySpeaker" ;;
        45) echo "$calf/Pulsator" ;;
        46) echo "$calf/StereoTools" ;;
        48) echo "$calf/RingModulator" ;;
        55 | 57 | 58) echo "$mda/JX10" ;;
        56 | 62) echo "$calf/Monosynth" ;;
        59) echo "$mda/EPiano" ;;
        60) echo "$calf/Organ" ;;
    esac
}
is_instrument() {
    case "$1" in 55 | 56 | 57 | 58 | 59 | 60 | 62) return 0 ;; *) return 1 ;; esac
}

lv2_path=""
while IFS=$'\t' read -r _ _ _ _ _ lv2; do
    lv2_path="${lv2_path:+$lv2_path:}$(dirname "$lv2")"
done <"$build/plugins.tsv"
export LV2_PATH="$(tr ':' '\n' <<<"$lv2_path" | sort -u | paste -sd:)"

wanted=" $* "
while IFS=$'\t' read -r id name _ uri _ _; do
    [ $# -eq 0 ] || [[ "$wanted" == *" $id "* ]] || continue
    peers=$(peers_of "$id")
    [ -n "$peers" ] || continue
    notes_list=1
    if is_instrument "$id"; then notes_list="1 8"; fi
    for notes in $notes_list; do
        echo "== $id $name$(is_instrument "$id" && echo ", $notes held notes")"
        # shellcheck disable=SC2086
        "$peer_bench" -r "$rounds" -n "$notes" "$uri" $peers </dev/null
    done
done <"$build/plugins.tsv"
