#!/bin/sh
# Runs a Windows program under Wine, in a fresh, throw-away WINEPREFIX or in
# a shared one.
#   run_under_wine.sh <program.exe> [argument...]
# Arguments that are absolute paths of existing files or directories are
# handed to the program as Windows paths. Environment:
#   PELLICORDE_WINEARCH    win32 or win64: the architecture of the prefix
#                          (default win32; with wine64 installed a prefix
#                          would otherwise be 64-bit)
#   PELLICORDE_WINE        the wine program (default: wine on PATH)
#   PELLICORDE_WINE_PATH   a directory to add to the program's DLL search path
#   PELLICORDE_WINE_BOOT_TIMEOUT  seconds allowed for wineboot (default 180)
#   PELLICORDE_WINE_PREFIXES  a directory of prefixes shared between runs,
#                          also at the same time, one per architecture
#                          (win32/, win64/): booted by the first run that
#                          finds it unbooted and kept afterwards (whoever
#                          set the variable removes them). Unset: a fresh
#                          prefix for this run alone.
set -u

wine=${PELLICORDE_WINE:-wine}
command -v "$wine" >/dev/null 2>&1 || { echo "run_under_wine: '$wine' not found" >&2; exit 1; }
wine_dir=$(dirname "$(command -v "$wine")")
wineserver=$wine_dir/wineserver
[ -x "$wineserver" ] || wineserver=wineserver
winepath=$wine_dir/winepath
[ -x "$winepath" ] || winepath=winepath

program=$1
shift

case ${PELLICORDE_WINEARCH:-win32} in
    win32|win64) export WINEARCH=${PELLICORDE_WINEARCH:-win32} ;;
    *) echo "run_under_wine: PELLICORDE_WINEARCH is '$PELLICORDE_WINEARCH', expected win32 or win64" >&2
       exit 1 ;;
esac
shared=${PELLICORDE_WINE_PREFIXES:-}
if [ -n "$shared" ]; then
    mkdir -p "$shared/$WINEARCH" || exit 1
    prefix=$(cd "$shared/$WINEARCH" && pwd)
else
    prefix=$(mktemp -d "${TMPDIR:-/tmp}/pellicorde-wine.XXXXXX") || exit 1
fi
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
# No Mono or Gecko download prompts in an unattended prefix.
export WINEDLLOVERRIDES="mscoree=;mshtml="
unset DISPLAY WAYLAND_DISPLAY

boot() {
    if ! timeout "${PELLICORDE_WINE_BOOT_TIMEOUT:-180}" "$wine" wineboot -i >"$prefix.boot.log" 2>&1; then
        echo "run_under_wine: wineboot failed:" >&2
        cat "$prefix.boot.log" >&2
        rm -f "$prefix.boot.log"
        return 1
    fi
    rm -f "$prefix.boot.log"
}

if [ -n "$shared" ]; then
    # Other runs may use the prefix at the same time: one boots it, under a
    # lock, and nobody stops its wineserver, which ends by itself once idle.
    exec 9>"$prefix.lock"
    flock 9
    if [ ! -f "$prefix/.pellicorde-booted" ]; then
        boot || exit 1
        : >"$prefix/.pellicorde-booted"
    fi
    flock -u 9
    exec 9>&-
else
    cleanup() {
        "$wineserver" -k >/dev/null 2>&1
        "$wineserver" -w >/dev/null 2>&1
        rm -rf "$prefix" "$prefix.boot.log"
    }
    trap cleanup EXIT
    trap 'exit 130' INT TERM
    boot || exit 1
fi

windows_path() {
    "$winepath" -w "$1" 2>/dev/null
}

if [ -n "${PELLICORDE_WINE_PATH:-}" ]; then
    WINEPATH=$(windows_path "$PELLICORDE_WINE_PATH")
    export WINEPATH
fi

# Rebuild the argument list with Windows paths where they apply.
count=$#
i=0
while [ "$i" -lt "$count" ]; do
    arg=$1
    shift
    case $arg in
        /*) [ -e "$arg" ] && arg=$(windows_path "$arg") ;;
    esac
    set -- "$@" "$arg"
    i=$((i + 1))
done

"$wine" "$program" "$@"
status=$?
exit $status
