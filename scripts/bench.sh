#!/usr/bin/env bash
# Builds and prints the benchmark figures: the settings store against raw SQLite, and the
# shell's start against a minimal Qt window, in one run under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

demo_reg=$(mktemp --suffix=.reg)
trap 'rm -f "$demo_reg"' EXIT
sed "s|@DEMO_ROOT@|/opt/zelk-demo|g" demo/demo.reg.in > "$demo_reg"
echo "== settings store"
./build/benchmarks/bench_store "$demo_reg"

echo "== start-up (Xvfb 1280x1024)"
demo="${ZELK_DEMO_DIR:-$PWD/demo-install}"
./demo/make-demo.sh "$demo" "$PWD/build/tools/haldorn-reg" >/dev/null
./demo/install-files.sh "$demo" "$PWD/build"
export HALDORN_REGISTRY="$demo/registry.db"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  for run in 1 2 3; do
    ./build/benchmarks/bench_startup --minimal
    ./build/benchmarks/bench_startup
  done' 2>/dev/null
