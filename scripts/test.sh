#!/usr/bin/env bash
# Sets the machine up, builds, runs every test headless, and checks the sources
# (scripts/check.sh: formatting, then clang-tidy over the libraries; `scripts/check.sh` alone
# covers the tests and stand-ins too). A format drift stops neither the build nor
# the tests, a failing test not clang-tidy; the status is non-zero when any part failed.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
# The format check needs no build, so a broken build still gets its verdict.
./scripts/check.sh --format-only || status=1
./scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)" || status=1
./scripts/check.sh --tidy-only --libraries || status=1
exit "$status"
