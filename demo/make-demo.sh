#!/bin/bash
# Creates the demo installation in DEMO_DIR: the suite's and the product's folders, the sample
# part repository and a settings store (DEMO_DIR/registry.db) seeded from demo.reg.in.
# An existing demo is left as it is.
#
# usage: make-demo.sh DEMO_DIR HALDORN_REG
#   HALDORN_REG  the haldorn-reg tool (a path, or a command on PATH)
set -euo pipefail

prog=$(basename "$0")
die() {
    echo "$prog: $*" >&2
    exit 1
}

if [[ $# -ne 2 || -z $1 || -z $2 ]]; then
    echo "usage: $prog DEMO_DIR HALDORN_REG" >&2
    exit 2
fi

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
template=$here/demo.reg.in
parts=$here/parts
reg_tool=$2

[[ $1 != *$'\n'* ]] || die "the demo folder's name must not contain a line break"
demo=$(realpath -m -- "$1")
[[ $demo != / ]] || die "the demo folder cannot be /"

if [[ -e $demo/registry.db ]]; then
    echo "Demo installation already exists: $demo (left unchanged)"
    exit 0
fi
if [[ -e $demo || -L $demo ]]; then
    [[ -d $demo ]] || die "$demo exists and is not a folder"
    # Without registry.db this is not a demo made here: never build over someone's files.
    [[ -z $(ls -A -- "$demo") ]] ||
        die "$demo exists but holds no registry.db; move it away or choose another folder"
fi

[[ -f $template ]] || die "missing $template"
[[ -d $parts ]] || die "missing $parts"
command -v -- "$reg_tool" >/dev/null 2>&1 ||
    die "haldorn-reg not found or not executable: $reg_tool"

parent=$(dirname -- "$demo")
mkdir -p -- "$parent"

# Build beside the target and rename at the end, so an interrupted run never leaves a folder
# that a later run would take for a finished demo.
work=$(mktemp -d -- "$parent/.$(basename -- "$demo").new.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
trap 'exit 1' HUP INT TERM
chmod -- "$(printf '%o' $((0777 & ~$(umask))))" "$work"

mkdir -p -- "$work/Haldorn/Bin" "$work/Haldorn/Ortavo/Bin"
cp -R -- "$parts" "$work/Parts"

# Values are the demo's final path, escaped for a .reg string; the substitution is literal so
# that no character of the path is taken as a pattern.
reg=$work/demo.reg
DEMO_ROOT=$demo LC_ALL=C awk '
    BEGIN {
        raw = ENVIRON["DEMO_ROOT"]
        for (i = 1; i <= length(raw); i++) {
            c = substr(raw, i, 1)
            root = root ((c == "\\" || c == "\"") ? "\\" c : c)
        }
    }
    {
        line = $0
        out = ""
        while ((i = index(line, "@DEMO_ROOT@")) > 0) {
            out = out substr(line, 1, i - 1) root
            line = substr(line, i + length("@DEMO_ROOT@"))
        }
        print out line
    }' "$template" >"$reg"

if grep -n '@[A-Z][A-Z_]*@' "$reg" >&2; then
    die "unknown placeholder left in $template"
fi

# The store reads a value of more than 255 bytes as missing; a long demo path would silently
# lose the folder values.
LC_ALL=C awk '
    /^"/ && (p = index($0, "\"=\"")) > 0 {
        data = substr($0, p + 3, length($0) - p - 3)
        n = 0
        for (i = 1; i <= length(data); i++) {
            if (substr(data, i, 1) == "\\")
                i++
            n++
        }
        if (n > 255) {
            printf "value %s would be %d bytes long; the store reads at most 255\n",
                substr($0, 1, p), n > "/dev/stderr"
            bad = 1
        }
    }
    END { exit bad }' "$reg" || die "choose a shorter path for the demo folder"

# Every folder the settings name must be there before the store points at it.
while IFS= read -r folder; do
    [[ -d $work${folder#"$demo"} ]] || die "the settings name $folder, which the demo lacks"
done < <(DEMO_ROOT=$demo LC_ALL=C awk '
    BEGIN { FS = "\"=\"" }
    /^"/ && index($2, "@DEMO_ROOT@") == 1 {
        sub(/"$/, "", $2)
        print ENVIRON["DEMO_ROOT"] substr($2, length("@DEMO_ROOT@") + 1)
    }' "$template")

HALDORN_REGISTRY=$work/registry.db "$reg_tool" import --strict "$reg" ||
    die "importing the demo settings failed; no demo was made"
[[ -f $work/registry.db ]] || die "$reg_tool made no store; no demo was made"
rm -f -- "$reg"

if ! mv -T -- "$work" "$demo" 2>/dev/null; then
    if [[ -e $demo/registry.db ]]; then
        echo "Demo installation already exists: $demo (made meanwhile by another run)"
        exit 0
    fi
    die "cannot move the new demo into place at $demo"
fi
trap - EXIT HUP INT TERM

echo "Demo installation created: $demo"
echo "  settings store: $demo/registry.db (run with HALDORN_REGISTRY=$demo/registry.db)"
echo "  part repository: $demo/Parts"
