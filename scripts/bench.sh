#!/usr/bin/env bash
# Builds and prints the benchmark figures: the settings store against raw SQLite, the part
# selection's first walk against find plus reads, and the shell's start against a minimal Qt
# window, in one run under Xvfb.
#
# usage: bench.sh [--startup-only] [RUNS]
#   --startup-only  skip the settings store figures
#   RUNS            start-ups of each program, taken in turns (5 by default); the medians and
#                   their ratios are printed at the end
set -euo pipefail
cd "$(dirname "$0")/.."

startup_only=false
if [[ ${1:-} == --startup-only ]]; then
    startup_only=true
    shift
fi
runs=${1:-5}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [--startup-only] [RUNS]" >&2; exit 2; }

./scripts/setup.sh

if ! $startup_only; then
    demo_reg=$(mktemp --suffix=.reg)
    trap 'rm -f "$demo_reg"' EXIT
    sed "s|@DEMO_ROOT@|/opt/zelk-demo|g" demo/demo.reg.in > "$demo_reg"
    echo "== settings store"
    ./build/benchmarks/bench_store "$demo_reg"
    echo "== part repository walk (10,000 folders, offscreen)"
    QT_QPA_PLATFORM=offscreen ./build/benchmarks/bench_partwalk 5 2>/dev/null
fi

echo "== start-up (Xvfb 1280x1024), $runs runs each"
demo="${ZELK_DEMO_DIR:-$PWD/demo-install}"
./demo/make-demo.sh "$demo" "$PWD/build/tools/haldorn-reg" >/dev/null
./demo/install-files.sh "$demo" "$PWD/build"
export HALDORN_REGISTRY="$demo/registry.db"
results=$(mktemp)
trap 'rm -f "${demo_reg:-}" "$results"' EXIT
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  for ((run = 0; run < $1; run++)); do
    ./build/benchmarks/bench_startup --minimal
    ./build/benchmarks/bench_startup
  done' bench "$runs" 2>/dev/null | tee "$results"

# Lines read: NAME first paint MS ms cpu CPU ms idle resident KIB KiB, and for the dialogs
# COMMAND first paint MS ms
median() { # program, field
    awk -v p="$1" -v f="$2" '$1 == p { print $f }' "$results" | sort -n |
        awk '{ v[NR] = $1 } END { if (NR == 0) print 0; else if (NR % 2) print v[(NR + 1) / 2];
                                  else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
spread() { # program, field: lowest to highest
    awk -v p="$1" -v f="$2" '$1 == p { print $f }' "$results" | sort -n |
        awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s-%s", lo, hi }'
}
echo "-- medians of $runs runs (lowest-highest)"
for program in minimal zelksetup; do
    printf '%-10s first paint %6s ms (%s)   cpu %6s ms (%s)   idle resident %6s KiB (%s)\n' \
        "$program" "$(median "$program" 4)" "$(spread "$program" 4)" \
        "$(median "$program" 7)" "$(spread "$program" 7)" \
        "$(median "$program" 11)" "$(spread "$program" 11)"
done
for word in SETTINGS MEASUREWIZARD TOUCHSCREEN GRAPHICPROPERTIES; do
    printf '%-18s first paint %6s ms (%s) from posting the command to its dialog\n' "$word" \
        "$(median "$word" 4)" "$(spread "$word" 4)"
done
awk -v sp="$(median zelksetup 4)" -v mp="$(median minimal 4)" \
    -v sc="$(median zelksetup 7)" -v mc="$(median minimal 7)" \
    -v sm="$(median zelksetup 11)" -v mm="$(median minimal 11)" 'BEGIN {
        ratio = "%-10s first paint %5.2fx   cpu %5.2fx   idle resident %5.2fx\n"
        printf ratio, "ratio", (mp ? sp / mp : 0), (mc ? sc / mc : 0), (mm ? sm / mm : 0)
    }'
