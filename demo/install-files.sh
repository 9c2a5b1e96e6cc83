#!/usr/bin/env bash
# Brings a demo installation up to date with the build: registers the stand-in components
# where the build put them and copies the string files, help files and Splash.txt into the
# installation's Bin folders. Run at every start, so a rebuilt tree is what runs.
set -euo pipefail

prog=$(basename "$0")
die() { echo "$prog: $*" >&2; exit 1; }
[[ $# -eq 2 ]] || die "usage: $prog DEMO_DIR BUILD_DIR"

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
demo=$(cd "$1" && pwd) || die "no demo installation at $1"
build=$(cd "$2" && pwd) || die "no build at $2"
reg_tool="$build/tools/haldorn-reg"
export HALDORN_REGISTRY="$demo/registry.db"
[[ -f $HALDORN_REGISTRY ]] || die "$demo holds no registry.db; create it with make-demo.sh"

components="$build/components"
[[ -d $components ]] || die "the build has no components folder: $components"
reg=$(mktemp --suffix=.reg)
trap 'rm -f "$reg"' EXIT
case $components in
    *[\\\"\&\|]*) die "the build folder's path holds a character the registration cannot carry: $components" ;;
esac
sed "s|@COMPONENTS@|$components|g" "$here/components.reg.in" > "$reg"
"$reg_tool" import --strict "$reg" >/dev/null || die "registering the components failed"

common_bin="$demo/Haldorn/Bin"
product_bin="$demo/Haldorn/Ortavo/Bin"
mkdir -p "$common_bin" "$product_bin"
shopt -s nullglob
for f in "$repo"/resources/strings/*.str; do cp -f "$f" "$common_bin/"; done
for f in "$repo"/resources/help/*.chm; do cp -f "$f" "$product_bin/"; done
[[ -f $here/Bin/Splash.txt ]] && cp -f "$here/Bin/Splash.txt" "$common_bin/"
exit 0
