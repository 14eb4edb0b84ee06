#!/bin/sh
# Unpacks a distribution zip and uses it as its README (the Windows guide,
# bindings/README.md) tells a Windows developer to:
# - the zip holds exactly one top directory named like the zip, with the
#   files listed below;
# - every C block of the README compiles on its own with -Wall -Wextra
#   -Werror against the unpacked include/ (a block whose first line is
#   "/* name.c: ..." is saved as name.c);
# - every csharp block compiles with mcs beside bindings/csharp/Pellicorde.cs,
#   and every pascal block with fpc beside bindings/pascal/Pellicorde.pas
#   (when mcs or fpc is installed; neither is linked or run here);
# - every command of the sh blocks that calls this architecture's compiler
#   runs as written in the unpacked directory;
# - with bin/Pellicorde.dll and bin/pcd.dll beside them, the programs print
#   under Wine exactly the text block that follows the last mention of
#   their name.
#   readme_programs.sh <zip> <mingw prefix: i686-w64-mingw32 | x86_64-w64-mingw32>
set -eu
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 2 ] || { echo "usage: readme_programs.sh <zip> <mingw prefix>" >&2; exit 2; }
zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
prefix=$2
case $prefix in
    i686-*) export PELLICORDE_WINEARCH=win32 ;;
    x86_64-*) export PELLICORDE_WINEARCH=win64 ;;
    *) echo "readme_programs: unknown prefix $prefix" >&2; exit 2 ;;
esac
fail() { echo "readme_programs: $*" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pellicorde-readme.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/unpacked" "$work/blocks" "$work/objects"

# The zip's contents, exactly.
name=$(basename "$zip" .zip)
(cd "$work/unpacked" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
(cd "$work/unpacked" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$work/files"
LC_ALL=C sort >"$work/expected-files" <<EOF2
$name/LICENSE
$name/README.md
$name/bin/Pellicorde.dll
$name/bin/pcd.dll
$name/bindings/csharp/Pellicorde.cs
$name/bindings/csharp/Sample.cs
$name/bindings/pascal/Pellicorde.pas
$name/bindings/pascal/sample.dpr
$name/bindings/vb/Pellicorde.bas
$name/bindings/vb/Sample.bas
$name/include/pellicorde/pcd.h
$name/include/pellicorde/pellicorde.h
$name/lib/Pellicorde.def
$name/lib/Pellicorde.lib
$name/lib/pcd.def
$name/lib/pcd.lib
EOF2
if ! cmp -s "$work/files" "$work/expected-files"; then
    echo "readme_programs: $zip holds other files than expected:" >&2
    diff "$work/expected-files" "$work/files" >&2 || true
    exit 1
fi
top=$work/unpacked/$name
echo "readme_programs: $zip holds exactly the $(wc -l <"$work/expected-files") files expected under $name/"

# The README's fenced blocks: blocks/<n>.<language>, and a manifest line
# "<n> <language> <last program named before the block>".
awk -v dir="$work/blocks" '
    infence && /^```/ { infence = 0; close(file); next }
    infence { print > file; next }
    /^```/ {
        n++; language = substr($0, 4); file = dir "/" n "." language; infence = 1
        printf "" > file
        print n, language, (program == "" ? "-" : program) > (dir "/manifest")
        next
    }
    {
        line = $0
        while (match(line, /`[A-Za-z0-9_]+\.exe`/)) {
            program = substr(line, RSTART + 1, RLENGTH - 2)
            line = substr(line, RSTART + RLENGTH)
        }
    }' "$top/README.md"
[ -s "$work/blocks/manifest" ] || fail "no code blocks in the README"

compiled=0
commands=0
programs=0
while read -r n language program; do
    block=$work/blocks/$n.$language
    case $language in
    c)
        file=$(sed -n '1s|^/\* \([A-Za-z0-9_]*\.c\):.*|\1|p' "$block")
        [ -n "$file" ] || file=snippet$n.c
        cp "$block" "$top/$file"
        (cd "$top" && "$prefix-gcc" -Wall -Wextra -Werror -I include -c -o "$work/objects/$n.o" "$file") ||
            fail "C block $n ($file) does not compile with -Wall -Wextra -Werror"
        compiled=$((compiled + 1))
        ;;
    csharp)
        command -v mcs >/dev/null 2>&1 || continue
        mcs -langversion:7 -warnaserror -nologo -target:library -out:"$work/objects/$n.dll" \
            "$top/bindings/csharp/Pellicorde.cs" "$block" || fail "C# block $n does not compile with mcs"
        compiled=$((compiled + 1))
        ;;
    pascal)
        command -v fpc >/dev/null 2>&1 || continue
        mkdir "$work/objects/$n"
        cp "$block" "$work/objects/$n/snippet.pas"
        fpc -vw -Sew -Cn -FE"$work/objects/$n" -Fu"$top/bindings/pascal" "$work/objects/$n/snippet.pas" \
            >"$work/objects/$n/log" 2>&1 || { cat "$work/objects/$n/log" >&2; fail "Pascal block $n does not compile with fpc"; }
        compiled=$((compiled + 1))
        ;;
    sh)
        grep "^$prefix-gcc " "$block" >"$work/commands" || true
        while IFS= read -r command; do
            echo "readme_programs: \$ $command"
            (cd "$top" && sh -c "$command") </dev/null || fail "the README's command failed: $command"
            commands=$((commands + 1))
        done <"$work/commands"
        ;;
    text)
        [ "$program" != "-" ] || fail "text block $n follows no program name"
        [ -f "$top/$program" ] || fail "$program (before text block $n) was not built by the README's commands"
        cp "$top/bin/Pellicorde.dll" "$top/bin/pcd.dll" "$top/"
        sh "$here/run_under_wine.sh" "$top/$program" </dev/null | tr -d '\r' >"$work/output" ||
            fail "$program failed under Wine"
        if ! cmp -s "$work/output" "$block"; then
            echo "readme_programs: $program printed what the README does not say:" >&2
            diff "$block" "$work/output" >&2 || true
            exit 1
        fi
        echo "readme_programs: $program printed what the README says"
        programs=$((programs + 1))
        ;;
    esac
done <"$work/blocks/manifest"

[ "$commands" -gt 0 ] || fail "no command of the README calls $prefix-gcc"
[ "$programs" -gt 0 ] || fail "no program output to compare"
echo "readme_programs: $compiled C, C# and Pascal blocks compile, $commands commands ran, $programs programs print what the README says"
