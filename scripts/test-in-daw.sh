#!/usr/bin/env bash
# Loads, automates, renders, saves and reloads each plug-in bundle in Ardour, headless (scripts/daw/run.py):
#   scripts/test-in-daw.sh [BUNDLE_OR_FOLDER ...]     (default: the bundles build/plugins.tsv lists)
# Exits 77 when Ardour is not installed (scripts/setup.sh daw installs it).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if ! command -v ardour7-lua >/dev/null; then
    echo "Ardour 7 is not installed (scripts/setup.sh daw): skipped"
    exit 77
fi
if [ $# -eq 0 ]; then
    # The list the build tree keeps of what it built: id, name, target, LV2 URI, VST3 bundle, LV2 bundle.
    mapfile -t bundles < <(cut -f5,6 "${HALVO_BUILD_DIR:-$root/build}/plugins.tsv" | tr '\t' '\n')
    set -- "${bundles[@]}"
fi
# -B: no byte-code caches left in the source tree.
exec python3 -B "$root/scripts/daw/run.py" --halvo-render "${HALVO_RENDER:-$root/build/tools/halvo-render}" "$@"
