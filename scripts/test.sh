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
# The Debian package from this build, installed, upgraded, removed and purged on this machine
# (skipped where it is not root or would replace an installed zelksetup).
if deb=$(./scripts/package.sh --no-build build | tail -n 1); then
    ./tests/package/test-package.sh "$deb" || [ $? -eq 77 ] || status=1
else
    status=1
fi
./scripts/check.sh --tidy-only --libraries || status=1
exit "$status"
