#!/bin/bash
# A corpus of outputs, to show that a change leaves every byte as it was.
#
#   tools/output-corpus.sh BUILD_DIR OUT_DIR     write the corpus of a built tree
#   tools/output-corpus.sh --compare A B         name every difference, exit 1 if any
#
# BUILD_DIR is a Linux build (the tool and libpellicorde.so built). The corpus
# holds the tool's png, svg, bmp, matrix and codewords (with standard output,
# standard error, exit status and the calibration file after the run) for
# every option set of tools/corpus/tool-cases.txt over a few inputs, and the
# bitmaps and traces of MakePDF417, MakePDF417Ex and PrtPDF417
# (tools/corpus/exports_corpus.c). Keep corpora outside the repository.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = "--compare" ]; then
    [ $# -eq 3 ] || { echo "usage: $0 --compare A B" >&2; exit 2; }
    a=$2 b=$3 differences=0
    while IFS= read -r -d '' file; do
        if [ ! -e "$b/$file" ]; then
            echo "only in $a: $file"; differences=$((differences + 1))
        elif ! cmp -s "$a/$file" "$b/$file"; then
            echo "differs: $file"; differences=$((differences + 1))
        fi
    done < <(cd "$a" && find . -type f -printf '%P\0' | sort -z)
    while IFS= read -r -d '' file; do
        [ -e "$a/$file" ] || { echo "only in $b: $file"; differences=$((differences + 1)); }
    done < <(cd "$b" && find . -type f -printf '%P\0' | sort -z)
    count=$(cd "$a" && find . -type f | wc -l)
    if [ "$differences" -ne 0 ]; then
        echo "$differences difference(s) over $count files" >&2
        exit 1
    fi
    echo "identical: $count files"
    exit 0
fi

[ $# -eq 2 ] || { echo "usage: $0 BUILD_DIR OUT_DIR | --compare A B" >&2; exit 2; }
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
[ -z "$(ls -A "$out")" ] || { echo "$out is not empty" >&2; exit 2; }
tool=$build/cli/pellicorde
library=$build/api/libpellicorde.so
source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
[ -x "$tool" ] && [ -e "$library" ] || { echo "build the tool and libpellicorde first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Inputs: a word, mixed text with bytes above 0x7F, bytes 0..255, digits,
# UTF-8 prose long enough for several macro symbols at small shapes.
mkdir -p "$work/inputs"
printf 'PDF417' > "$work/inputs/word"
printf 'Hello, PDF417! Cr\xc3\xa8me 12345678901234 & <tags> \x81\xfe\x00end' > "$work/inputs/mixed"
for i in $(seq 0 255); do printf "\\x$(printf %02x "$i")"; done > "$work/inputs/bytes"
for i in $(seq 1 30); do printf '0123456789'; done > "$work/inputs/digits"
for i in $(seq 1 12); do printf 'Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9e, line %d of the sequence; ' "$i"; done \
    > "$work/inputs/prose"

run_case() {  # dir, input, format, options...
    local dir=$1 input=$2 format=$3
    shift 3
    mkdir -p "$dir"
    cp "$here/corpus/odd.ini" "$dir/cal.ini"
    local args=() arg
    for arg in "$@"; do
        case $arg in
            CAL) args+=("$dir/cal.ini") ;;
            FRESH) args+=("$dir/fresh.ini") ;;
            *) args+=("$arg") ;;
        esac
    done
    case " $* " in
        *" --macro "*) args+=(-o "$dir/out-~~.$format") ;;
        *) case $format in png | svg | bmp) args+=(-o "$dir/out.$format") ;; esac ;;
    esac
    local status=0
    (cd "$dir" && "$tool" -f "$format" "${args[@]}" -i "$work/inputs/$input" \
        > "$dir/stdout" 2> "$dir/stderr") || status=$?
    echo "$status" > "$dir/status"
    # Messages name the case's own paths: keep them relative.
    sed -i "s|$dir/||g" "$dir/stderr"
    cmp -s "$dir/cal.ini" "$here/corpus/odd.ini" && rm "$dir/cal.ini" || true
}

cases=0
while IFS= read -r line || [ -n "$line" ]; do
    case $line in \#*) continue ;; esac
    inputs="word mixed bytes digits prose"
    case $line in @word\ *) line=${line#@word }; inputs=word ;; esac
    slug=$(printf '%s' "${line:-default}" | tr -c 'A-Za-z0-9.' '_')
    read -r -a options <<< "$line"
    for input in $inputs; do
        case "$input:$line" in
            prose:*) ;;
            *:*--macro*) continue ;;   # one input is enough for the sequences
        esac
        for format in png svg bmp matrix codewords; do
            run_case "$out/tool/$input/$format/o$slug" "$input" "$format" "${options[@]}"
            cases=$((cases + 1))
        done
    done
done < "$here/corpus/tool-cases.txt"

# Batch: line numbers, refused lines, serial order.
mkdir -p "$out/tool/batch"
printf 'A\n\nB\xff\n12345\r\n' > "$work/lines"
(cd "$out/tool/batch" && "$tool" --batch -j 3 -i "$work/lines" -o 'l-~~.png' > stdout 2> stderr) \
    && echo 0 > "$out/tool/batch/status" || echo $? > "$out/tool/batch/status"

cc -std=c99 -O1 -I "$source/include" "$here/corpus/exports_corpus.c" "$library" \
    -Wl,-rpath,"$(dirname "$library")" -o "$work/exports_corpus"
mkdir -p "$out/exports" "$work/calibration"
cp "$here/corpus/odd.ini" "$work/calibration/odd.ini"
"$work/exports_corpus" "$out/exports" "$work/calibration" > "$out/exports/trace.txt"
cp "$work/calibration/odd.ini" "$out/exports/odd-after.ini"
cp "$work/calibration/fresh.ini" "$out/exports/fresh-after.ini"

echo "$cases tool runs and $(ls "$out/exports" | wc -l) export outputs in $out"
