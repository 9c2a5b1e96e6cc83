#!/usr/bin/env bash
# Makes the Debian package from the build tree (build/ unless named), checks it with lintian
# and prints the package file's path on the last line. Nothing is compiled twice: the package
# stages `cmake --install BUILD_DIR --prefix /usr` (packaging/debian/rules).
#
# usage: scripts/package.sh [--no-build] [BUILD_DIR]
#   --no-build  take the build tree as it is (otherwise it is brought up to date first,
#               which after a full build does nothing)
set -euo pipefail
cd "$(dirname "$0")/.."

prog=$(basename "$0")
die() { echo "$prog: $*" >&2; exit 1; }

bring_up_to_date=1
if [[ ${1:-} == --no-build ]]; then
    bring_up_to_date=0
    shift
fi
[[ $# -le 1 ]] || die "usage: $prog [--no-build] [BUILD_DIR]"
build=$(realpath -m -- "${1:-build}")
[[ -f $build/CMakeCache.txt ]] || die "no configured build in $build (run scripts/setup.sh)"
for tool in dpkg-buildpackage dh lintian; do
    command -v "$tool" >/dev/null || die "$tool is missing (run scripts/setup.sh)"
done

# The package's version is the project's.
version=$(sed -n 's/^project(zelksetup VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
changelog=$(sed -n '1s/^zelksetup (\([^)]*\)).*/\1/p' packaging/debian/changelog)
[[ -n $version && $version == "$changelog" ]] ||
    die "packaging/debian/changelog is at $changelog, the project at $version: add an entry"

if ((bring_up_to_date)); then
    cmake --build "$build" >&2
fi

# Two runs on one build tree take turns: each replaces the package folder.
exec 9>"$build/.package.lock"
flock 9
out=$build/package
rm -rf -- "$out"
mkdir -p -- "$out/zelksetup-$version"
cp -R packaging/debian "$out/zelksetup-$version/debian"
(
    cd "$out/zelksetup-$version"
    # -d: the build was made by scripts/setup.sh's packages, not necessarily Build-Depends'.
    ZELK_BUILD_DIR=$build dpkg-buildpackage -b -uc -us -d
) >"$out/build.log" 2>&1 || {
    tail -n 40 "$out/build.log" >&2
    die "dpkg-buildpackage failed; the whole log is $out/build.log"
}

deb=$(ls "$out"/zelksetup_"$version"_*.deb)
# Tags kept on purpose are overridden in packaging/debian/zelksetup.lintian-overrides, each
# with its reason (docs/installation.md); anything else at warning level or above fails.
lintian --info --display-info --fail-on warning,error "$deb" >&2 ||
    die "lintian found faults in $deb"
echo "$deb"
