#!/usr/bin/env bash
# Installs what the build needs on Debian 12 (only what is missing) and builds into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev libxcb1-dev
  libsqlite3-dev sqlite3
  libchm-dev fp-utils
  libarchive-dev poppler-utils
  xvfb xauth imagemagick twm
  dbus dbus-daemon dbus-bin libglib2.0-bin python3-dbus
  dpkg-dev debhelper fakeroot lintian xdotool
)

source scripts/install-missing.sh
install_missing "${packages[@]}"

build_type="${BUILD_TYPE:-RelWithDebInfo}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type" >/dev/null
cmake --build build -j"$(nproc)"
