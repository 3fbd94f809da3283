#!/usr/bin/env bash
# Runs the Processor benchmarks and prints, for every product, its cost per stereo frame at the usual block of 512
# frames, block 16 against block 1024, the instruments' cost per voice, and what the Processor and each family's
# frame cost around a product that only passes audio through, each beside its goal.
#
#   scripts/bench-table.sh [build directory] [repetitions]
#
# Each figure is the minimum over the repetitions (the machine is shared: the minimum is the run least disturbed).
# Absolute figures drift with the load; compare figures of one run with each other.
set -euo pipefail

build="${1:-build}"
repetitions="${2:-3}"
bench="$build/bench/halvo_bench"
if [[ ! -x "$bench" ]]; then
    echo "bench-table: no benchmark binary at $bench (build the halvo_bench target)" >&2
    exit 1
fi

results="$(mktemp)"
trap 'rm -f "$results"' EXIT
"$bench" --benchmark_filter='^(Processor/[0-9]+/[A-Za-z]+(/notes:[0-9]+|/response:[0-9]+)?$|ProcessorBlock/.*/block:(16|1024)$|PassThrough/[a-z]+/[A-Za-z]+(/block:(16|1024))?$|Engine/PassThrough/)' \
    --benchmark_min_time=0.05 --benchmark_repetitions="$repetitions" --benchmark_format=json >"$results" 2>/dev/null

python3 - "$results" <<'EOF'
import collections
import json
import re
import sys

fastest = collections.defaultdict(lambda: float("inf"))
for run in json.load(open(sys.argv[1]))["benchmarks"]:
    if run.get("run_type") == "iteration":
        fastest[run["run_name"]] = min(fastest[run["run_name"]], run["time_per_frame"] * 1e9)

# Goals in ns per stereo frame at block 512, default settings; per voice for the polyphonic synthesisers.
frame_goals = {"Veskaro": 11, "Fandriel": 20, "Glosvar": 20, "Jendrel": 20,
               "Tovrel": 30, "Quendra": 30, "Marvisk": 30, "Zeltane": 30, "Yrvane": 13, "Pestrel": 13,
               "Zorvida": 8, "Drestan": 40, "Quilbar": 40, "Vospra": 40, "Helmiro": 40, "Tarvesk": 40,
               "Ulbrana": 40, "Aldrune": 50, "Brevisk": 50, "Corvane": 50, "Delvaro": 50, "Estrova": 50,
               "Kolvina": 50, "Ulvenna": 18, "Dorbisk": 25, "Lumvex": 25, "Harnoda": 25, "Vintrel": 25,
               "Pelmarq": 25, "Ozrine": 35, "Carvolt": 50, "Nirvel": 60, "Wendrask": 60, "Jorlex": 40,
               "Ilvarno": 60, "Torvenn": 60, "Pimvaro": 60}
# The cabinet products with the longest response they take.
response_goals = {"Kesmira": 150}
voice_goals = {"Tamrask": 7, "Varnisk": 15}
block_ratio_goal = 1.3
pass_through_goal = 4.0
processor_goal = 3.0


def met(value, goal):
    return "yes" if value <= goal else "NO"


products = []
for name in fastest:
    match = re.fullmatch(r"Processor/(\d+)/([A-Za-z]+)", name)
    if match:
        products.append((int(match.group(1)), match.group(2)))
products.sort()

print(f"{'product':<16}{'ns/frame':>10}{'goal':>7}{'met':>5}{'b16/b1024':>11}{'met':>5}"
      f"{'ns/voice':>10}{'goal':>7}{'met':>5}")
for identity, product in products:
    cost = fastest[f"Processor/{identity}/{product}"]
    goal = frame_goals.get(product)
    row = f"{str(identity) + ' ' + product:<16}{cost:>10.2f}"
    row += f"{goal:>7}{met(cost, goal):>5}" if goal else f"{'-':>7}{'':>5}"
    small = fastest.get(f"ProcessorBlock/{identity}/{product}/block:16")
    large = fastest.get(f"ProcessorBlock/{identity}/{product}/block:1024")
    ratio = small / large if small and large else float("nan")
    row += f"{ratio:>11.2f}{met(ratio, block_ratio_goal):>5}"
    one = fastest.get(f"Processor/{identity}/{product}/notes:1")
    sixteen = fastest.get(f"Processor/{identity}/{product}/notes:16")
    if one is not None and sixteen is not None:
        # The slope from one held note to sixteen.
        per_voice = (sixteen - one) / 15
        voice_goal = voice_goals.get(product)
        row += f"{per_voice:>10.2f}"
        row += f"{voice_goal:>7}{met(per_voice, voice_goal):>5}" if voice_goal else f"{'-':>7}"
    print(row)
    for name in fastest:
        if name.startswith(f"Processor/{identity}/{product}/response:"):
            goal = response_goals.get(product)
            row = f"{'   ' + name.split('/')[-1]:<16}{fastest[name]:>10.2f}"
            print(row + (f"{goal:>7}{met(fastest[name], goal):>5}" if goal else ""))

print()
print(f"{'pass-through':<28}{'ns/frame':>10}{'goal':>7}{'met':>5}{'engine':>9}{'Processor':>11}{'goal':>7}"
      f"{'met':>5}{'b16/b1024':>11}{'met':>5}")
for name in sorted(fastest):
    match = re.fullmatch(r"PassThrough/([a-z]+)/([A-Za-z]+)", name)
    if not match:
        continue
    cost = fastest[name]
    engine = fastest.get(f"Engine/{name}", float("nan"))
    own = cost - engine
    ratio = fastest.get(f"{name}/block:16", float("nan")) / fastest.get(f"{name}/block:1024", float("nan"))
    print(f"{match.group(1) + ' (' + match.group(2) + ' row)':<28}{cost:>10.2f}{pass_through_goal:>7}"
          f"{met(cost, pass_through_goal):>5}{engine:>9.2f}{own:>11.2f}{processor_goal:>7}{met(own, processor_goal):>5}"
          f"{ratio:>11.2f}{met(ratio, block_ratio_goal):>5}")
EOF
