#!/usr/bin/env bash
# Builds and prints the benchmark figures.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
demo_reg=$(mktemp --suffix=.reg)
trap 'rm -f "$demo_reg"' EXIT
sed "s|@DEMO_ROOT@|/opt/zelk-demo|g" demo/demo.reg.in > "$demo_reg"
./build/benchmarks/bench_store "$demo_reg"
