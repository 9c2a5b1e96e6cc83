#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz with clang, ASan and UBSan into build-fuzz/ and
# runs them (docs/fuzzing.md).
#
#   scripts/fuzz.sh [options] [SECONDS] [NAME...]
#
#   SECONDS          how long each harness runs (default 600)
#   NAME...          the harnesses to run (default: all of tests/fuzz/CMakeLists.txt)
#   -j N             run up to N harnesses at once (default 1; each uses one core)
#   --timeout S      one input may take at most S seconds (default 10)
#   --rss-mb M       memory limit of one harness in MB (default 2048)
#   --save-corpus    merge the new interesting inputs into tests/fuzz/corpus/NAME/ at the end
#   --build-only     configure and build, run nothing
#
# Each harness works on its own corpus in build-fuzz/fuzz-runs/NAME/corpus, seeded from the
# repository's corpus and regression folders, which are only read (unless --save-corpus).
# Prints "NAME: OK N runs" per harness, or what broke and where the input was saved; the exit
# status is non-zero when any harness found a crash, hang, memory blow-up or sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

jobs=1
timeout_s=10
rss_mb=2048
save_corpus=0
build_only=0
seconds=600
names=()
while (($#)); do
  case "$1" in
    -j) jobs="$2"; shift 2 ;;
    -j*) jobs="${1#-j}"; shift ;;
    --timeout) timeout_s="$2"; shift 2 ;;
    --rss-mb) rss_mb="$2"; shift 2 ;;
    --save-corpus) save_corpus=1; shift ;;
    --build-only) build_only=1; shift ;;
    -h|--help) sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *)
      if [[ ${#names[@]} -eq 0 && "$1" =~ ^[0-9]+$ ]]; then seconds="$1"; else names+=("$1"); fi
      shift ;;
  esac
done

# What the build needs, as scripts/setup.sh installs it, plus clang and libFuzzer's runtime
# (libclang_rt.fuzzer, in libclang-rt-dev on Debian 12). Only what is missing.
packages=(
  cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev
  libsqlite3-dev libchm-dev
  clang libclang-rt-dev
)
source scripts/install-missing.sh
install_missing "${packages[@]}"

all_names=($(sed -n 's/^[[:space:]]*zelk_add_fuzzer(\([A-Za-z0-9_]*\).*/\1/p' tests/fuzz/CMakeLists.txt))
if ((${#names[@]} == 0)); then
  names=("${all_names[@]}")
fi
for n in "${names[@]}"; do
  if [[ ! " ${all_names[*]} " =~ " $n " ]]; then
    echo "fuzz.sh: no harness named $n (known: ${all_names[*]})" >&2
    exit 2
  fi
done

build="$root/build-fuzz"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
  -DZELK_FUZZ=ON -DZELK_BUILD_BENCHMARKS=OFF >/dev/null
targets=()
for n in "${names[@]}"; do targets+=("fuzz_$n"); done
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
((build_only)) && exit 0

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# Runs one harness and writes its one-line verdict to its folder.
run_one() {
  local name="$1"
  local work="$build/fuzz-runs/$name"
  local corpus="$work/corpus" artifacts="$work/artifacts/" log="$work/fuzz.log"
  mkdir -p "$corpus" "$artifacts"
  local seeds=()
  for d in "$root/tests/fuzz/corpus/$name" "$root/tests/fuzz/regressions/$name"; do
    [ -d "$d" ] && seeds+=("$d")
  done
  local status=0
  # The first folder takes the new inputs; the repository's folders are only read.
  "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout="$timeout_s" \
    -rss_limit_mb="$rss_mb" -malloc_limit_mb="$rss_mb" -artifact_prefix="$artifacts" \
    -print_final_stats=1 "$corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units:[[:space:]]*//p' "$log" | tail -1)
  if [ -z "$runs" ]; then
    runs=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
  fi
  local verdict
  if ((status == 0)); then
    verdict="$name: OK ${runs:-0} runs"
  else
    local input kind where
    input=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
    kind=$(grep -m1 -o -E 'ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer): [a-z-]+|runtime error: .*|out-of-memory|timeout after [0-9]+ seconds|deadly signal' "$log" || true)
    # The first frame in the project's own sources (paths may be relative to the build folder).
    where=$(grep -m1 -E '^ +#[0-9]+ 0x[0-9a-f]+ in .* [^ ]*(foundation|shell|components|tools|input|machine|teacher|tests)/[^ ]+:[0-9]+' "$log" \
      | sed -E 's/^ +#[0-9]+ 0x[0-9a-f]+ in //' || true)
    if [ -z "$where" ]; then
      where=$(grep -m1 -E 'runtime error' "$log" | sed 's/: runtime error.*//' || true)
    fi
    verdict="$name: FAILED after ${runs:-?} runs: ${kind:-exit status $status}"
    [ -n "$where" ] && verdict+=" at $where"
    verdict+="; input saved at ${input:-(none; see the log)}; log $log"
  fi
  if ((save_corpus && status == 0)) && [ -d "$root/tests/fuzz/corpus/$name" ]; then
    "$build/tests/fuzz/fuzz_$name" -merge=1 "$root/tests/fuzz/corpus/$name" "$corpus" \
      >>"$log" 2>&1 || true
  fi
  echo "$verdict" >"$work/verdict"
  echo "$verdict"
}

echo "Fuzzing ${names[*]} for ${seconds}s each, up to $jobs at once"
for n in "${names[@]}"; do
  rm -f "$build/fuzz-runs/$n/verdict"
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
  run_one "$n" &
done
wait

failed=0
for n in "${names[@]}"; do
  v=$(cat "$build/fuzz-runs/$n/verdict" 2>/dev/null || echo "$n: FAILED: no verdict")
  [[ "$v" == "$n: OK "* ]] || failed=1
done
exit "$failed"
