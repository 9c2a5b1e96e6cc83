#!/usr/bin/env bash
# Installs the Debian package on this machine as an administrator would, and checks each step:
# the installed files, the factory store, the shell starting to its main window in the kiosk
# session as a member of the group, a crash restart, moving the settings to a second store,
# an upgrade that keeps a changed value, remove (store kept) and purge (store gone).
# The machine is left as it was found: whatever happens, the package is purged and a group the
# test caused is deleted. Needs root; skips (exit 77) where it would replace what it did not
# install.
#
# usage: tests/package/test-package.sh PACKAGE.deb
set -uo pipefail

prog=$(basename "$0")
skip() { echo "$prog: SKIP: $*"; exit 77; }
[[ $# -eq 1 && -f $1 ]] || { echo "usage: $prog PACKAGE.deb" >&2; exit 2; }
deb=$(realpath -- "$1")

[[ $(id -u) -eq 0 ]] || skip "needs root to install a package"
if dpkg-query -W -f='${Status}' zelksetup 2>/dev/null | grep -Eq 'installed|config-files'; then
    skip "a zelksetup package is already on this machine; the test never replaces it"
fi
[[ ! -e /var/lib/haldorn ]] || skip "/var/lib/haldorn exists: a store this test did not make"
for tool in Xvfb xdotool setpriv; do
    command -v "$tool" >/dev/null || skip "$tool is missing (scripts/setup.sh installs it)"
done

group=zelksetup
store=/var/lib/haldorn/registry.db
had_group=0
getent group "$group" >/dev/null && had_group=1
work=$(mktemp -d)
chmod 755 "$work"
xvfb_pid=
kiosk_pid=
failures=0

cleanup() {
    [[ -n $kiosk_pid ]] && kill -TERM "$kiosk_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    if dpkg-query -W -f='${Status}' zelksetup 2>/dev/null | grep -Eq 'installed|config-files|half'; then
        DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=600 purge zelksetup >/dev/null 2>&1 ||
            echo "$prog: purging zelksetup at the end failed" >&2
    fi
    if ((!had_group)) && getent group "$group" >/dev/null; then
        delgroup --quiet --system "$group" >/dev/null 2>&1 || groupdel "$group"
    fi
    rm -rf -- "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

step() { echo "== $*"; }
ok() { echo "   ok: $*"; }
fail() {
    echo "   FAIL: $*" >&2
    failures=$((failures + 1))
}
check() { # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then ok "$what"; else fail "$what"; fi
}
# The data of one value as haldorn-reg query prints it ("    NAME    TYPE    DATA").
value() {
    HALDORN_REGISTRY=${STORE:-$store} haldorn-reg query "$1" --value "$2" 2>/dev/null |
        awk -v n="$2" 'index($0, "    " n "    ") == 1 { sub(/^    [^ ]+    [A-Z_]+    /, ""); print; exit }'
}
mode() { stat -c '%a %U:%G' -- "$1"; }
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -y -q --no-install-recommends -o DPkg::Lock::Timeout=600 "$@" >"$work/apt.log" 2>&1 || { tail -n 20 "$work/apt.log" >&2; return 1; }; }

settings='HKLM\SOFTWARE\Haldorn\Ortavo\Settings'
user='HKLM\SOFTWARE\Haldorn\Ortavo\User'
common='HKLM\SOFTWARE\Haldorn\Common'

step "install $deb"
apt_get install "$deb" || { fail "apt-get install"; exit 1; }
ok "installed"
private=$(dpkg -L zelksetup | grep -m1 '/zelk-helpreader$' | xargs -r dirname)

step "installed files"
for f in /usr/bin/zelksetup /usr/bin/haldorn-reg /usr/bin/zelksetup-kiosk "$private/zelk-helpreader"; do
    check "$f is a program" test -x "$f"
done
check "private folder is /usr/lib/<triplet>/zelksetup" \
    test "$private" = "/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)/zelksetup"
for f in /usr/share/zelksetup/Bin/{ENU,DEU}4{0,2}000.str /usr/share/zelksetup/Bin/{ENU,DEU}Tq.chm \
    /usr/share/zelksetup/factory.reg /usr/share/zelksetup/components.reg \
    /usr/share/applications/zelksetup.desktop /usr/share/xsessions/zelksetup-kiosk.desktop \
    /usr/share/icons/hicolor/scalable/apps/zelksetup.svg \
    /usr/share/man/man1/{zelksetup,haldorn-reg,zelksetup-kiosk}.1.gz \
    /usr/share/doc/zelksetup/copyright /usr/share/doc/zelksetup/changelog.gz; do
    check "$f" test -f "$f"
done
check "no file names the build tree" \
    bash -c "! grep -rlF -- '$(dirname "$(dirname "$deb")")' /usr/share/zelksetup /usr/bin/zelksetup-kiosk"

step "the factory store"
check "store folder 2770 root:$group" test "$(mode /var/lib/haldorn)" = "2770 root:$group"
check "store 660 root:$group" test "$(mode $store)" = "660 root:$group"
check "part repository 2770" test "$(mode /var/lib/haldorn/Parts/QuickTeach)" = "2770 root:$group"
check "InstallDirectory" test "$(value "$common" InstallDirectory)" = /usr/share/zelksetup
check "product InstallDirectory" test "$(value "$settings" InstallDirectory)" = /usr/share/zelksetup
check "RepositoryRoot" test "$(value "$settings" RepositoryRoot)" = /var/lib/haldorn/Parts
check "LastUser" test "$(value "$settings" LastUser)" = 'Ortavo\User'
check "no sample programs" bash -c "! haldorn-reg query 'HKLM\SOFTWARE\Haldorn\Ortavo\Applications\App1' >/dev/null 2>&1"
# Every registered component is an installed file.
servers=$(haldorn-reg export 'HKCR\CLSID' "$work/clsid.reg" >/dev/null &&
    iconv -f UTF-16LE -t UTF-8 "$work/clsid.reg" | tr -d '\r' |
    sed -n 's/^@="\(\/[^" ]*\).*"$/\1/p')
check "components registered" test -n "$servers"
for s in $servers; do
    check "registered $s is installed in the private folder" \
        bash -c "[[ -f '$s' && '$s' == '$private'/* ]]"
done

step "the kiosk session: the shell as a member of $group"
display=
for n in $(seq 90 120); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    display=:$n
    break
done
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -ac >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do xdotool getdisplaygeometry --display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
home=$work/operator
mkdir -p "$home"
chown nobody "$home"
main_window() { # prints the id of the shell's full-screen main window
    local id
    for id in $(DISPLAY=$display xdotool search --onlyvisible --name '^Zelk Set Up$' 2>/dev/null); do
        DISPLAY=$display xdotool getwindowgeometry "$id" 2>/dev/null | grep -q 'Geometry: 1024x768' &&
            { echo "$id"; return 0; }
    done
    return 1
}
wait_for_main_window() {
    for _ in $(seq 300); do
        main_window >/dev/null && return 0
        kill -0 "$kiosk_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
shell_pid() { # the kiosk's shell child, read from /proc (procps may not be installed)
    local stat fields
    for stat in /proc/[0-9]*/stat; do
        { read -r -a fields <"$stat"; } 2>/dev/null || continue
        [[ ${fields[1]} == "(zelksetup)" && ${fields[3]} == "$kiosk_pid" ]] &&
            { echo "${fields[0]}"; return 0; }
    done
    return 1
}
# A store named in the environment must not be taken: the kiosk uses the machine's.
(
    cd "$home" && ulimit -c 0 &&
        exec env -i PATH=/usr/bin:/bin HOME="$home" DISPLAY="$display" \
            HALDORN_REGISTRY=/nowhere/x.db XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=xcb \
            setpriv --reuid=nobody --regid=nogroup --groups="$group" --inh-caps=-all \
            /usr/bin/zelksetup-kiosk
) >"$work/kiosk.log" 2>&1 &
kiosk_pid=$!
if wait_for_main_window; then
    ok "main window on the machine-wide store"
    if [[ -n ${ZELK_SCREENSHOTS:-} ]]; then
        mkdir -p "$ZELK_SCREENSHOTS" && import -display "$display" -window root "$ZELK_SCREENSHOTS/kiosk.png"
    fi
    # The operator's open store: the store and its journal files stay the group's to write.
    check "the store's -wal and -shm files are the group's" \
        bash -c "for f in $store-wal $store-shm; do [[ \$(stat -c '%a %G' \$f) == '660 $group' ]] || exit 1; done"
    first=$(shell_pid)
    kill -SEGV "$first"
    for _ in $(seq 100); do
        second=$(shell_pid)
        [[ -n $second && $second != "$first" ]] && break
        sleep 0.1
    done
    if [[ -n ${second:-} && $second != "$first" ]] && wait_for_main_window; then
        ok "a crashed shell is started again"
    else
        fail "a crashed shell is started again"
    fi
    kill -TERM "$(shell_pid)"
    for _ in $(seq 100); do kill -0 "$kiosk_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$kiosk_pid" 2>/dev/null; then fail "the session ends with the shell"; else ok "the session ends with the shell"; fi
    wait "$kiosk_pid" 2>/dev/null
else
    fail "main window (kiosk log follows)"
    cat "$work/kiosk.log" >&2
fi
kiosk_pid=
kill "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=
check "store still 660 root:$group after the operator" test "$(mode $store)" = "660 root:$group"
check "the operator's store is whole" bash -c "haldorn-reg query '$settings' >/dev/null"

step "moving the settings to a second machine"
haldorn-reg add "$user" --value Name --data "Shift A" >/dev/null
haldorn-reg add "$settings" --value Touchscreen --data true >/dev/null
haldorn-reg export 'HKLM\SOFTWARE\Haldorn' "$work/settings.reg" >/dev/null
check "export" test -s "$work/settings.reg"
second=$work/second/registry.db
(
    export HALDORN_REGISTRY=$second
    haldorn-reg import --strict /usr/share/zelksetup/factory.reg >/dev/null &&
        haldorn-reg import --strict /usr/share/zelksetup/components.reg >/dev/null &&
        haldorn-reg import --strict "$work/settings.reg" >/dev/null
) || fail "import into a fresh factory store"
check "moved Name" test "$(STORE=$second value "$user" Name)" = "Shift A"
check "moved Touchscreen" test "$(STORE=$second value "$settings" Touchscreen)" = true
check "factory value there too" test "$(STORE=$second value "$settings" RepositoryRoot)" = /var/lib/haldorn/Parts

step "upgrade over itself keeps the operator's values"
haldorn-reg delete "$settings" --value LastMode >/dev/null
apt_get install --reinstall "$deb" || fail "apt-get install --reinstall"
check "changed Name kept" test "$(value "$user" Name)" = "Shift A"
check "changed Touchscreen kept" test "$(value "$settings" Touchscreen)" = true
check "a missing factory value is added again" test "$(value "$settings" LastMode)" = Measure
check "store still 660 root:$group" test "$(mode $store)" = "660 root:$group"

step "remove keeps the store"
touch /var/lib/haldorn/Parts/QuickTeach/teach.pgm
apt_get remove zelksetup || fail "apt-get remove"
check "programs gone" test ! -e /usr/bin/zelksetup -a ! -e "$private"
check "store kept" test -f $store
check "value kept" test "$(sqlite3 "$store" "select count(*) from vals where fold = 'NAME' and cast(data as text) like 'Shift A%'")" -ge 1
check "group kept" bash -c "getent group '$group' >/dev/null"

step "purge removes the store"
apt_get purge zelksetup || fail "apt-get purge"
check "store gone" test ! -e $store -a ! -e $store-wal -a ! -e $store-shm
check "part programs kept" test -f /var/lib/haldorn/Parts/QuickTeach/teach.pgm
rm -rf /var/lib/haldorn
check "package gone" bash -c "! dpkg-query -W zelksetup >/dev/null 2>&1 || ! dpkg-query -W -f='\${Status}' zelksetup | grep -q installed"
check "group kept (Debian leaves system groups)" bash -c "getent group '$group' >/dev/null"

if ((failures)); then
    echo "$prog: $failures check(s) failed" >&2
    exit 1
fi
echo "$prog: all checks passed"
