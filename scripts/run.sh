#!/usr/bin/env bash
# Sets the machine up, creates the demo installation if there is none, and starts the shell on it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

demo="${ZELK_DEMO_DIR:-$PWD/demo-install}"
./demo/make-demo.sh "$demo" "$PWD/build/tools/haldorn-reg"
./demo/install-files.sh "$demo" "$PWD/build"
export HALDORN_REGISTRY="$demo/registry.db"
echo "Settings store: $HALDORN_REGISTRY"
# Components that run as programs of their own are reached over the session bus; a desktop
# session has one, a bare X server or a console may not.
if [[ -z ${DBUS_SESSION_BUS_ADDRESS:-} && ! -S ${XDG_RUNTIME_DIR:-/nonexistent}/bus ]]; then
    exec dbus-run-session -- ./build/shell/zelksetup
fi
exec ./build/shell/zelksetup
