#!/usr/bin/env bash
# The kiosk session's program with a stand-in shell that ends as each case says: restarted after
# a crash, the session ended by the shell's own end (any status) or by TERM, a crash loop cut
# off, and the shell started on the machine-wide store with umask 007.
#
# usage: tst_kiosk.sh PATH/TO/zelksetup-kiosk
set -uo pipefail
kiosk=$1
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
failures=0

# The stand-in: each run takes the next word of $work/plan: a number is its exit status,
# a signal name kills it with that signal. It notes every run, its umask and its store.
cat >"$work/shell" <<'STUB'
#!/bin/bash
read -r -a plan <"$STAND_IN/plan"
echo "${plan[*]:1}" >"$STAND_IN/plan"
echo "run umask=$(umask) store=${HALDORN_REGISTRY-unset} args=$*" >>"$STAND_IN/runs"
case ${plan[0]} in
    [0-9]*) exit "${plan[0]}" ;;
    *) kill -s "${plan[0]}" $$ ;;
esac
STUB
chmod +x "$work/shell"

# run_case NAME "PLAN" EXPECTED_RUNS EXPECTED_STATUS [ENV...]
run_case() {
    local name=$1 plan=$2 runs=$3 status=$4
    shift 4
    echo "$plan" >"$work/plan"
    : >"$work/runs"
    env STAND_IN="$work" ZELK_KIOSK_SHELL="$work/shell" HALDORN_REGISTRY=/tmp/other.db "$@" \
        "$kiosk" -x 2>"$work/err"
    local got=$? count
    count=$(wc -l <"$work/runs")
    if [[ $got -eq $status && $count -eq $runs ]]; then
        echo "PASS: $name"
    else
        echo "FAIL: $name: status $got (expected $status), $count run(s) (expected $runs)"
        cat "$work/err"
        failures=$((failures + 1))
    fi
}

run_case "exit ends the session" "0" 1 0
run_case "crashes restart, then exit" "SEGV ABRT 0" 3 0
run_case "own failure ends the session with its status" "SEGV 3" 2 3
run_case "TERM ends the session" "TERM" 1 143
run_case "HUP ends the session" "HUP" 1 129
run_case "a crash loop ends the session" "SEGV SEGV SEGV SEGV 0" 3 139 ZELK_KIOSK_MAX_CRASHES=3
run_case "crashes further apart than the window restart" "SEGV SEGV SEGV 0" 4 0 \
    ZELK_KIOSK_MAX_CRASHES=2 ZELK_KIOSK_CRASH_WINDOW=0

echo "0" >"$work/plan"
: >"$work/runs"
STAND_IN="$work" ZELK_KIOSK_SHELL="$work/shell" HALDORN_REGISTRY=/tmp/other.db "$kiosk" -x 2>/dev/null
if grep -qx "run umask=0007 store=unset args=-x" "$work/runs"; then
    echo "PASS: machine-wide store, umask 007, arguments passed"
else
    echo "FAIL: environment of the shell: $(cat "$work/runs")"
    failures=$((failures + 1))
fi

exit $((failures > 0))
