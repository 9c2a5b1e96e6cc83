#!/bin/bash
# Rebuilds the shell's help files from the sources in this folder with Free Pascal's chmcmd
# (Debian package fp-utils), then checks the result: ENUTq.chm (English) from ENUTq.hhp and
# topics/, DEUTq.chm (German) from DEUTq.hhp and topics/deu/. Give language codes to build only
# those: build-help.sh DEU
#
# chmcmd's quirks that this script works around:
# - it must run inside the project folder, or it silently leaves the context map out;
# - its [MAP] reads "#define NAME number" lines only, so the map is made from helpids.h;
# - when it finds files by itself it may store them wrongly, so it gets an explicit list and
#   every file is compared with its source afterwards.
set -euo pipefail

cd "$(dirname "$0")"
languages=("$@")
[ ${#languages[@]} -gt 0 ] || languages=(ENU DEU)

for tool in chmcmd chmls; do
    command -v "$tool" >/dev/null || { echo "build-help.sh: $tool not found (package fp-utils)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work" helpids.hm' EXIT
fail() { echo "build-help.sh: $*" >&2; exit 1; }

section() { # the non-empty lines of one [SECTION] of the project
    awk -v want="[$1]" '/^\[/ { inside = ($0 == want); next } inside && NF { sub(/\r$/, ""); print }' "$project"
}

sed -n 's/^constexpr qint32 \([A-Za-z_][A-Za-z0-9_]*\) = \([0-9][0-9]*\);.*/#define \1 \2/p' helpids.h > helpids.hm
[ -s helpids.hm ] || fail "no context ids found in helpids.h"

# Every language has the same context ids (helpids.h) and its own topics folder, the folder of
# its default topic.
build() {
    project=$1Tq.hhp
    output=$1Tq.chm
    [ -f "$project" ] || fail "no help project $project"
    topics=$(section OPTIONS | sed -n 's/^Default topic=\(.*\)\/[^/]*$/\1/p')
    [ -n "$topics" ] || fail "$project names no default topic in a folder"

    section FILES > "$work/files"
    section ALIAS > "$work/alias"

    while read -r _ name id; do
        target=$(sed -n "s/^$name=//p" "$work/alias")
        [ -n "$target" ] || fail "context id $name ($id) has no topic in [ALIAS]"
        grep -qxF "$target" "$work/files" || fail "alias target $target is not listed in [FILES]"
    done < helpids.hm

    while read -r file; do
        [ -f "$file" ] || fail "$file is listed in [FILES] but does not exist"
        # chmcmd mis-stores one-byte files and shifts everything after them.
        [ "$(stat -c %s "$file")" -ge 2 ] || fail "$file is too small to be stored safely"
    done < "$work/files"

    for page in "$topics"/*.html; do
        grep -qxF "$page" "$work/files" || fail "$page is not listed in [FILES]"
        for link in $(grep -o -E '(href|src)="[^"#:]+' "$page" | sed 's/^[a-z]*="//'); do
            target=$(realpath -m --relative-to=. "$(dirname "$page")/$link")
            grep -qxF "$target" "$work/files" || fail "$page links to $link, which is not in [FILES]"
        done
    done

    rm -f "$output"
    chmcmd --no-html-scan "$project" > "$work/log" 2>&1 || { cat "$work/log" >&2; fail "chmcmd failed"; }
    [ -f "$output" ] || { cat "$work/log" >&2; fail "chmcmd wrote no $output"; }

    chmls extract "$output" /#IVB "$work/ivb" > /dev/null 2>&1 || fail "$output has no context map"
    expected=$((4 + 8 * $(wc -l < helpids.hm)))
    [ "$(stat -c %s "$work/ivb")" -eq "$expected" ] || fail "the context map of $output is incomplete"

    while read -r file; do
        chmls extract "$output" "/$file" "$work/check" > /dev/null 2>&1 || fail "$file is missing from $output"
        cmp -s "$file" "$work/check" || fail "$file is stored wrongly in $output"
    done < "$work/files"

    echo "build-help.sh: wrote $output ($(wc -l < helpids.hm) context ids, $(wc -l < "$work/files") files)"
}

for language in "${languages[@]}"; do
    case $language in
        [A-Z][A-Z][A-Z]) build "$language" ;;
        *) fail "$language is not a language code such as ENU or DEU" ;;
    esac
done
