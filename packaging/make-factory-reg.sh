#!/bin/sh
# Writes the factory settings of an installed shell: the demo's settings without its sample
# programs list and with the installed folders in place of the demo's.
#
# usage: make-factory-reg.sh DEMO_REG_IN DATADIR REPOSITORY OUTPUT
#   DATADIR     the installed data folder (its Bin holds strings and help)
#   REPOSITORY  the part repository (QuickTeach below it)
set -eu

[ $# -eq 4 ] || { echo "usage: $0 DEMO_REG_IN DATADIR REPOSITORY OUTPUT" >&2; exit 2; }
for path in "$2" "$3"; do
    case $path in
        /*) ;;
        *) echo "$0: $path is not an absolute folder" >&2; exit 2 ;;
    esac
    case $path in
        *[\\\"\&\|]*) echo "$0: $path holds a character a .reg value cannot carry" >&2; exit 2 ;;
    esac
done

tmp="$4.tmp.$$"
trap 'rm -f "$tmp"' EXIT
LC_ALL=C awk -v data="$2" -v repo="$3" '
    NR == 1 { print; next }
    NR == 2 {
        print ""
        print "; Factory settings of an installed shell (made from the demo settings by"
        print "; packaging/make-factory-reg.sh). The package imports them into the machine-wide"
        print "; store; values already there are kept."
        next
    }
    /^; Settings of the demo installation/ || /^; and imports the result/ { next }
    /^;/ { skip = 0 }
    /^\[/ { skip = ($0 ~ /\\Ortavo\\Applications\\App[0-9]+\]$/) }
    skip { next }
    /^"Name"="Demo Operator"$/ { print "\"Name\"=\"Operator\""; next }
    {
        gsub(/@DEMO_ROOT@\/Haldorn\/Ortavo/, data)
        gsub(/@DEMO_ROOT@\/Haldorn/, data)
        gsub(/@DEMO_ROOT@\/Parts/, repo)
        print
    }' "$1" >"$tmp"
if grep -n '@[A-Z][A-Z_]*@' "$tmp" >&2; then
    echo "$0: unknown placeholder left in $1" >&2
    exit 1
fi
mv -f "$tmp" "$4"
trap - EXIT
