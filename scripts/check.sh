#!/usr/bin/env bash
# Checks the sources: clang-format's verdict on every tracked .h/.cpp file, then clang-tidy with
# the repository's .clang-tidy over the project's own translation units.
#
#   scripts/check.sh [options]
#
#   --format-only    only the format check (needs no build)
#   --tidy-only      only clang-tidy
#   --fix            reformat the drifting files in place (clang-format -i) and stop there
#   --build DIR      the build folder whose compile_commands.json clang-tidy reads (default
#                    build/; configured like scripts/setup.sh does when it has none)
#   -j N             clang-tidy processes at once (default: the number of cores)
#   --libraries      clang-tidy over the program's libraries only, not the tests and stand-ins
#                    (each translation unit costs seconds of parsing Qt; the test command uses it)
#
# Prints every file that drifts from .clang-format and every clang-tidy finding as
# file:line: [check] message; the exit status is non-zero when there is any.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd -P)"

format=1
tidy=1
fix=0
build="$root/build"
jobs="$(nproc)"
scope=all
while (($#)); do
  case "$1" in
    --format-only) tidy=0; shift ;;
    --tidy-only) format=0; shift ;;
    --fix) fix=1; tidy=0; shift ;;
    --build) build="$(realpath -m "$2")"; shift 2 ;;
    -j) jobs="$2"; shift 2 ;;
    --libraries) scope=libraries; shift ;;
    -j*) jobs="${1#-j}"; shift ;;
    -h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "check.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
if ((!format && !tidy)); then
  echo "check.sh: --tidy-only with --format-only or --fix leaves nothing to do" >&2
  exit 2
fi

# Debian 12 gives clang-format and clang-tidy 14; .clang-format and .clang-tidy use only keys
# that version knows. The tidy part configures and generates like scripts/setup.sh.
packages=(clang-format git)
if ((tidy)); then
  packages+=(clang-tidy cmake ninja-build g++ pkg-config
             qt6-base-dev qt6-svg-dev libgl-dev libsqlite3-dev libchm-dev)
fi
source scripts/install-missing.sh
install_missing "${packages[@]}"

status=0

check_format() {
  local files=() f
  while IFS= read -r -d '' f; do
    if [ -f "$f" ]; then files+=("$f"); fi  # not when deleted in the working tree
  done < <(git ls-files -z -- '*.h' '*.cpp')
  if ((${#files[@]} == 0)); then
    echo "check.sh: no tracked .h/.cpp files (not a git checkout?)" >&2
    return 2
  fi
  # An unknown key makes clang-format refuse every file; say so once instead.
  if ! clang-format --style=file --dump-config "${files[0]}" >/dev/null; then
    echo "check.sh: $(clang-format --version) cannot read .clang-format" >&2
    return 2
  fi
  local out rc=0 drifting
  out=$(printf '%s\0' "${files[@]}" \
    | xargs -0 -n 16 -P "$jobs" clang-format --style=file --dry-run --Werror 2>&1) || rc=$?
  drifting=$(sed -n -E 's/^(.*):[0-9]+:[0-9]+: error: code should be clang-formatted.*/\1/p' \
    <<<"$out" | sort | uniq -c | sed -E 's/^ *([0-9]+) (.*)$/\2 \1/')
  if ((rc)) && [ -z "$drifting" ]; then
    echo "$out" | tail -20
    echo "format: clang-format failed (status $rc)"
    return 1
  fi
  if [ -n "$drifting" ] && ((fix)); then
    sed 's/ [0-9]*$//' <<<"$drifting" | xargs -d '\n' clang-format --style=file -i
    sed 's/ [0-9]*$//; s/^/reformatted /' <<<"$drifting"
    echo "format: $(wc -l <<<"$drifting") of ${#files[@]} files reformatted"
    return 0
  fi
  if [ -n "$drifting" ]; then
    sed -E 's/^(.*) ([0-9]+)$/\1: differs from .clang-format (\2 places)/' <<<"$drifting"
    echo "format: $(wc -l <<<"$drifting") of ${#files[@]} files drift; scripts/check.sh --fix reformats them"
    return 1
  fi
  echo "format: ${#files[@]} files OK"
}

# The project's own translation units, once each (a source compiled into two targets keeps its
# first command): no build trees, no generated sources, no fuzz harnesses.
own_compile_commands() {
  python3 - "$build/compile_commands.json" "$root" "$1" "$scope" <<'EOF'
import json, os, sys
db, root, out, scope = sys.argv[1:]
own = ("foundation", "input", "machine", "shell", "teacher", "settings", "parts", "tolerances",
       "feature_defaults", "applications", "automation", "tools")
if scope == "all":
    own += ("components", "tests")
seen, kept = set(), []
for entry in json.load(open(db)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    rel = os.path.relpath(path, root)
    parts = rel.split(os.sep)
    if parts[0] not in own or rel.startswith("tests/fuzz/") or path in seen:
        continue
    seen.add(path)
    kept.append(entry)
json.dump(kept, open(os.path.join(out, "compile_commands.json"), "w"), indent=1)
print(len(kept))
EOF
}

check_tidy() {
  if [ ! -f "$build/compile_commands.json" ]; then
    echo "tidy: configuring $build"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
      >/dev/null
  fi
  # moc's output is included by sources (foo.moc, moc_foo.cpp); make it without building.
  local autogen
  autogen=($(ninja -C "$build" -t targets all | sed -n 's/^\([A-Za-z0-9_.-]*_autogen\): phony$/\1/p'))
  ((${#autogen[@]})) && cmake --build "$build" -j"$jobs" --target "${autogen[@]}" >/dev/null

  local count
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  count=$(own_compile_commands "$work")
  local re
  re=$(printf '%s' "$root" | sed 's/[][\.*^$+?(){}|]/\\&/g')
  local filter="^$re/(components|foundation|input|machine|shell|teacher|settings|parts|tolerances|feature_defaults|applications|automation|tools|tests)/"
  local rc=0 log="$build/clang-tidy.log"
  if command -v run-clang-tidy >/dev/null; then
    run-clang-tidy -quiet -p "$work" -j "$jobs" -clang-tidy-binary "$(command -v clang-tidy)" \
      -header-filter "$filter" >"$log" 2>&1 || rc=$?
  else
    python3 -c 'import json,sys; [print(e["file"]) for e in json.load(open(sys.argv[1]))]' \
      "$work/compile_commands.json" \
      | xargs -d '\n' -n 1 -P "$jobs" clang-tidy -quiet -p "$work" -header-filter "$filter" \
      >"$log" 2>&1 || rc=$?
  fi
  # clang-tidy colours its output even into a file.
  sed -i 's/\x1b\[[0-9;]*m//g' "$log"
  # A header's finding shows once per translation unit that includes it.
  local findings
  # An analyzer's finding may end in a Qt header, on a path that starts in ours.
  findings=$(sed -n -E 's#^(/[^:]+:[0-9]+):[0-9]+: (warning|error): (.*) \[([^],]+)(,-warnings-as-errors)?\]$#\1: [\4] \3#p' \
    "$log" | sed "s#^$root/##" | sort -u)
  if [ -n "$findings" ]; then
    echo "$findings"
    echo "tidy: $(wc -l <<<"$findings") findings in $count translation units (all of clang-tidy's output: ${log#$root/}):"
    sed -E 's/^[^[]*\[([^]]+)\].*/\1/' <<<"$findings" | sort | uniq -c | sort -rn
    return 1
  fi
  if ((rc)); then
    # No finding, yet clang-tidy failed: a file that does not compile, say.
    grep -v -E '^[^ ]*clang-tidy |^[0-9]+ warnings? generated\.$' "$log" | tail -40
    echo "tidy: clang-tidy failed (status $rc); all of its output: ${log#$root/}"
    return 1
  fi
  echo "tidy: $count translation units OK"
}

if ((format)); then
  check_format || status=1
fi
if ((tidy)); then
  check_tidy || status=1
fi
exit "$status"
