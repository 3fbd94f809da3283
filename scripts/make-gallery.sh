#!/usr/bin/env bash
# Regenerates docs/gallery: every product's editor, 1100 pixels wide, named by its two-digit catalog id
# and name (38-veskaro.png), with the meters at a typical level so they can be judged by eye, and a 1 kHz tone
# through the product so that the equalisers' spectrum views show a spectrum.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
[ -f "$root/build/build.ninja" ] || "$root/scripts/configure.sh"
cmake --build "$root/build" --target halvo-snapshot halvo-render

gallery="$root/docs/gallery"
mkdir -p "$gallery"
rm -f "$gallery"/*.png
"$root/build/tools/halvo-render" --list | while read -r id name _; do
    file="$gallery/$(printf '%02d' "$id")-${name,,}.png"
    "$root/build/tools/halvo-snapshot" --product "$id" --width 1100 \
        --input-db -12 --output-db -9 --reduction-db 6 --analyser-tone 1000 --analyser-db -12 "$file"
done
