#!/usr/bin/env bash
# The log box's candidates under wine64 (bench/wine_logbox.cpp): builds the
# program for x86-64 and runs each candidate in a process of its own, in the
# Wine prefix the benchmarks use, on the X display in $DISPLAY or on a
# private Xvfb (:80-:89). Prints the table and keeps it in
# build/bench/wine/x64/logbox.tsv.
#   bench/wine_logbox.sh [LINES [CANDIDATE...]]
# FILL=appends fills the long log by each candidate's own append, a thousand
# lines at a time, in place of one WM_SETTEXT.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
lines="${1:-100000}"
shift || true
work="$root/build/bench/wine/x64"
mkdir -p "$work"
source "$root/tests/wine/builds.sh"
use_windows_build x64
[ -x "$loader" ] || { echo "wine_logbox: no $loader" >&2; exit 1; }
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8

xvfb=""
cleanup() {
    timeout 20 wineserver -k >/dev/null 2>&1 || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
    source "$root/scripts/xvfb.sh"
    start_xvfb 80 89 || { echo "wine_logbox: no free X display in :80-:89" >&2; exit 1; }
    xvfb="$xvfb_pid"
    export DISPLAY="$xvfb_display"
fi

exe="$work/wine_logbox.exe"
if [ ! -x "$exe" ] || [ "$root/bench/wine_logbox.cpp" -nt "$exe" ]; then
    "$cross-g++-posix" -std=c++20 -O2 -Wall -Wextra -DUNICODE -D_UNICODE -DNOMINMAX "$root/bench/wine_logbox.cpp" \
        -static -s -o "$exe" -lpsapi -lgdi32
fi

# The prefix as bench/wine.sh makes it: the Chinese faces and Wine's own
# frame (its host authority is not needed here).
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine_logbox: creating the Wine prefix (once; a minute or two)" >&2
    timeout 300 "$loader" wineboot.exe --init >"$work/wineboot.log" 2>&1
    timeout 120 wineserver -w || true
fi
if [ ! -f "$work/logbox-fonts-ready" ] && [ ! -f "$work/prefix-ready" ]; then
    python3 "$root/tests/wine/fonts_reg.py" "$work/fonts.reg"
    timeout 60 "$loader" regedit.exe /S "$("$loader" winepath.exe -w "$work/fonts.reg" 2>/dev/null | tr -d '\r')"
    touch "$work/logbox-fonts-ready"
fi

candidates=("$@")
if [ ${#candidates[@]} -eq 0 ]; then
    candidates=(edit-now edit-noredraw edit-nowrap edit-nowrap-noredraw edit-ownbuffer edit-batch10 edit-settext
                rich50 rich50-bottom rich20 rich20-bottom)
fi
out="$work/logbox.tsv"
: >"$out"
echo "wine_logbox: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg) at the start" >&2
for candidate in "${candidates[@]}"; do
    echo "wine_logbox: $candidate ..." >&2
    if ! timeout 900 "$loader" "$exe" "$candidate" "$lines" "${FILL:-set}" 2>"$work/logbox-$candidate.err" | tr -d '\r' |
        grep $'^RESULT' | cut -f2- >>"$out"; then
        printf '%s\tfailed\t-\t-\t%s\n' "$candidate" "$(tail -1 "$work/logbox-$candidate.err")" >>"$out"
    fi
done
echo "wine_logbox: load $(cut -d' ' -f1-3 /proc/loadavg) at the end" >&2

printf '%-22s %12s %14s %10s\n' candidate "append, empty" "append, $lines" "growth/B"
while IFS=$'\t' read -r name empty long growth _; do
    printf '%-22s %10s ms %12s ms %10s\n' "$name" "$empty" "$long" "$growth"
done <"$out"
echo
cut -f1,5 "$out" | sed 's/\t/: /'
