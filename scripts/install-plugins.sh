#!/usr/bin/env bash
# Sets up, builds the plug-in (Release) and installs it into the user's plug-in folders.
# With --all or --products 2,12,38: builds and installs those products' VST3 and LV2 plug-ins instead,
# one line per product (scripts/build-plugins.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
for argument in "$@"; do
    case "$argument" in
        --all | --products | --products=*) exec "$root/scripts/build-plugins.sh" --install "$@" ;;
    esac
done
"$root/scripts/setup.sh"
# One product: the one HALVO_CATALOG_ID names (38 unless given), whatever products build/ held before.
"$root/scripts/configure.sh" -DHALVO_PRODUCTS= "$@"
cmake --build "$root/build" --target HalvoPlugin_VST3 HalvoPlugin_LV2 HalvoPlugin_Standalone halvo-render

artefacts="$root/build/plugin/HalvoPlugin_artefacts/Release"
vst3_dir="$HOME/.vst3"
lv2_dir="$HOME/.lv2"
mkdir -p "$vst3_dir" "$lv2_dir"
for bundle in "$artefacts"/VST3/*.vst3; do
    rm -rf "$vst3_dir/$(basename "$bundle")"
    cp -R "$bundle" "$vst3_dir/"
    echo "VST3 installed: $vst3_dir/$(basename "$bundle")"
done
for bundle in "$artefacts"/LV2/*.lv2; do
    rm -rf "$lv2_dir/$(basename "$bundle")"
    cp -R "$bundle" "$lv2_dir/"
    echo "LV2 installed:  $lv2_dir/$(basename "$bundle")"
done
for app in "$artefacts"/Standalone/*; do
    echo "Standalone:     $app"
done

# A first listen without a DAW: the synthetic demo through Veskaro with halvo-render.
demo="$root/build/demo"
mkdir -p "$demo"
python3 "$root/scripts/make-demo.py" "$demo/demo-input.wav" >/dev/null
"$root/build/tools/halvo-render" --product Veskaro --quiet "$demo/demo-input.wav" "$demo/demo-veskaro.wav"
echo "Demo:           $demo/demo-veskaro.wav (the demo input rendered through Halvo Veskaro by build/tools/halvo-render)"
