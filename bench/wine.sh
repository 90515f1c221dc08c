#!/usr/bin/env bash
# One Windows build's figures: tavrelle.exe (BUILD win32) or
# tavrelle-x64.exe (BUILD x64), as scripts/build-windows.sh builds it with
# its update address on a local HTTPS host, under Wine (wine64 for x64), on
# the X display in $DISPLAY, timed from outside by bench/wine_driver.cpp
# built for the same architecture. Called by bench/run.sh once for each
# build this machine runs (tests/wine/builds.sh), which provides the
# display, the update host and the results file:
#   bench/wine.sh BUILD RESULTS_TSV UPDATE_PORT TLS_DIR
# Appends "figure<TAB>wine-BUILD<TAB>value<TAB>context" lines to RESULTS_TSV.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$1" results="$2" port="$3" tls="$4"
work="$root/build/bench/wine/$build"
mkdir -p "$work"
quick="${QUICK:-0}"
if [ "$quick" = 1 ]; then pacing_reps=2 flat_reps=2 clicks=60 startup_reps=4; else pacing_reps=4 flat_reps=4 clicks=100 startup_reps=6; fi

say() { echo "bench: wine-$build: $*" >&2; }
record() { printf '%s\twine-%s\t%s\t%s\n' "$1" "$build" "$2" "$3" >>"$results"; }
skip() {
    say "$1"
    for figure in pacing flat respond startup memory; do record "$figure" "not measured" "$1"; done
    exit 0
}

source "$root/tests/wine/builds.sh"
use_windows_build "$build"
[ -x "$loader" ] || skip "no $loader"
command -v "$cross-g++-posix" >/dev/null || skip "no MinGW-w64 cross compiler for $build"

export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY

app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    timeout 20 wineserver -k >/dev/null 2>&1 || true
}
trap cleanup EXIT

# --- builds -------------------------------------------------------------------
say "building $program (update host https://localhost:$port)"
TAVRELLE_NO_DIST=1 "$root/scripts/build-windows.sh" --arch "$build" "$work/app" \
    "-DTAVRELLE_UPDATE_URL=https://localhost:$port/%E6%9B%B4%E6%96%B0%E7%89%88%E6%9C%AC.txt" >/dev/null 2>"$work/build.err" ||
    skip "$program did not build: $(tail -1 "$work/build.err")"
app="$work/app/$build/src/$program"
driver="$work/wine_driver.exe"
bare="$work/wine_bare.exe"
anchor="$work/wine_anchor.exe"
cd "$root"
if [ ! -x "$driver" ] || [ -n "$(find bench/wine_driver.cpp bench/stats.h tests/support/probe.* src/table src/text src/platform/win32/win32_text.* src/platform/win32/win32_identity.h -newer "$driver")" ]; then
    "$cross-g++-posix" -std=c++20 -O2 -Wall -Wextra -finput-charset=UTF-8 -fexec-charset=CP936 \
        -DUNICODE -D_UNICODE -DNOMINMAX -Isrc -Itests/support bench/wine_driver.cpp tests/support/probe.cpp src/table/control_table.cpp \
        src/text/text.cpp src/platform/win32/win32_text.cpp -static -s -o "$driver" -lcrypt32 -lgdi32
fi
if [ ! -x "$bare" ] || [ -n "$(find bench/wine_bare.cpp bench/wine_plain.h -newer "$bare")" ]; then
    "$cross-g++-posix" -std=c++20 -O2 -municode -mwindows -DUNICODE -D_UNICODE bench/wine_bare.cpp \
        -static -s -o "$bare"
fi
if [ ! -x "$anchor" ] || [ -n "$(find bench/wine_anchor.cpp bench/wine_plain.h src/table src/text -newer "$anchor")" ]; then
    "$cross-g++-posix" -std=c++20 -O2 -municode -mwindows -finput-charset=UTF-8 -fexec-charset=CP936 -DUNICODE \
        -D_UNICODE -DNOMINMAX -Isrc bench/wine_anchor.cpp src/table/control_table.cpp src/text/text.cpp \
        src/platform/win32/win32_text.cpp -static -s -o "$anchor"
fi

# --- prefix: CJK fonts, a frame Wine draws itself, the host's authority ---------
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    say "creating the Wine prefix (once; a minute or two)"
    rm -rf "$WINEPREFIX"
    timeout 300 "$loader" wineboot.exe --init >"$work/wineboot.log" 2>&1 ||
        skip "wineboot did not finish: $(tail -1 "$work/wineboot.log")"
    timeout 120 wineserver -w || true
fi
if [ ! -f "$work/prefix-ready" ] || [ "$tls/ca.pem" -nt "$work/prefix-ready" ]; then
    python3 "$root/tests/wine/fonts_reg.py" "$work/fonts.reg"
    timeout 60 "$loader" regedit.exe /S "$(winpath "$work/fonts.reg")" || skip "the prefix registry refused the fonts"
    timeout 60 "$loader" "$driver" install-ca "$(winpath "$tls/ca.pem")" >/dev/null || skip "Wine does not trust the host's authority"
    touch "$work/prefix-ready"
fi

drive() { timeout 240 "$loader" "$driver" "$@"; }
collect() { tr -d '\r' | grep $'^RESULT' | while IFS=$'\t' read -r _ figure value context; do record "$figure" "$value" "$context"; done; }
# measure FIGURE [SUFFIX [PREFIX...]]: the driver's run of FIGURE, with its
# repetitions from above and PREFIX (such as taskset -c 1) before it. With a
# SUFFIX, only the figure's own row is kept, as FIGURE-SUFFIX.
measure() {
    local figure="$1" name="$1${2:+-$2}" n
    shift $(( $# < 2 ? $# : 2 ))
    case $figure in pacing) n=$pacing_reps ;; respond) n=$clicks ;; flat) n=$flat_reps ;; esac
    "$@" timeout 240 "$loader" "$driver" "$figure" "$n" >"$work/$name.out" 2>&1 ||
        record "$name" failed "$(grep -m1 FAIL "$work/$name.out" || true)"
    if [ "$name" = "$figure" ]; then
        collect <"$work/$name.out"
    else
        sed -n "s/^RESULT\t$figure\t/RESULT\t$name\t/p" "$work/$name.out" | collect
    fi
}

# --- start-up -------------------------------------------------------------------
say "start-up"
drive startup "$startup_reps" "$(winpath "$app")" "$(winpath "$bare")" >"$work/startup.out" 2>&1 || true
grep -q $'^RESULT\tstartup' "$work/startup.out" || record startup failed "$(grep -m1 FAIL "$work/startup.out" || true)"
collect <"$work/startup.out"

# Against a plain Win32 program that builds the same 68 controls with the
# same fonts (wine_anchor.cpp), at 96 and 192 dpi (the prefix's LogPixels,
# which Wine reads when it starts). At 192 dpi the X screen holds less than
# the 2000 x 1440 window: Wine cuts both windows to the screen alike.
set_dpi() {
    timeout 60 "$loader" reg.exe add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 || true
    timeout 20 wineserver -k >/dev/null 2>&1 || true
}
for dpi in 96 192; do
    say "start-up against the same controls, $dpi dpi"
    set_dpi "$dpi"
    drive startup-anchor "$startup_reps" "$(winpath "$app")" "$(winpath "$anchor")" "startup-anchor-${dpi}dpi" \
        >"$work/startup-anchor-$dpi.out" 2>&1 || true
    grep -q $'^RESULT' "$work/startup-anchor-$dpi.out" ||
        record "startup-anchor-${dpi}dpi" failed "$(grep -m1 FAIL "$work/startup-anchor-$dpi.out" || true)"
    collect <"$work/startup-anchor-$dpi.out"
done
set_dpi 96
[ "${STARTUP_ONLY:-0}" = 1 ] && exit 0

# --- one window for the rest -------------------------------------------------------
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null; }
timeout -k 10 600 "$loader" "$app" >"$work/app.log" 2>&1 &
launcher=$!
# The Windows process is the Wine process whose command line names the exe
# (the largest, should a launcher match too).
find_app() {
    local best="" best_rss=0 pid rss
    for cmdline in /proc/[0-9]*/cmdline; do
        pid="${cmdline#/proc/}"; pid="${pid%/cmdline}"
        [ "$pid" = "$launcher" ] && continue
        tr '\0' ' ' 2>/dev/null <"$cmdline" | grep -qF "$app" || continue
        rss="$(rss_kib "$pid" 2>/dev/null || true)"
        if [ -n "$rss" ] && [ "$rss" -gt "$best_rss" ]; then best="$pid" best_rss="$rss"; fi
    done
    echo "$best"
}
wait_window() { timeout 60 bash -c "until DISPLAY=$DISPLAY xdotool search --name '^Tavrelle\$' >/dev/null 2>&1; do sleep 0.2; done"; }
wait_window || skip "the window did not show"
sleep 1
app_pid="$(find_app)"

# Memory first, while the process has not held a long log yet.
say "memory"
if [ -n "$app_pid" ] && [ -r "/proc/$app_pid/status" ]; then
    before="$(rss_kib "$app_pid")"
    drive set-log 100000 >"$work/memory.out" 2>&1 || true
    sleep 1
    after="$(rss_kib "$app_pid")"
    bytes="$(awk '/^BYTES/ {print $2}' "$work/memory.out" | tr -d '\r')"
    if [ -n "$bytes" ] && [ -n "$before" ] && [ -n "$after" ]; then
        record memory "$(python3 -c "print(f'{($after - $before) * 1024 / $bytes:.3f}')")" \
            "RSS of the Wine process +$(( (after - before) / 1024 )) MiB for $(( bytes / 1048576 )) MiB of log text"
    else
        record memory failed "the log was not filled"
    fi
else
    record memory "not measured" "the Wine process was not found"
fi
drive clear-log >/dev/null 2>&1 || true

for figure in pacing respond flat; do
    say "$figure"
    measure "$figure"
done

drive close >/dev/null 2>&1 || true

# --- pacing and flat draws again, wineserver and the program on one core ----------
# Every Wine call is a round trip to wineserver. On a virtual machine a
# wake-up from one core to another can cost tens of microseconds, so the
# figure above depends on where the scheduler puts the two; held to one core
# (the driver on another), the runs show what the program itself costs.
if [ "$(nproc)" -ge 2 ] && command -v taskset >/dev/null; then
    say "pacing and flat draws on one core"
    timeout 20 wineserver -k >/dev/null 2>&1 || true
    timeout -k 10 600 taskset -c 0 "$loader" "$app" >"$work/app-one-core.log" 2>&1 &
    if wait_window; then
        sleep 1
        measure pacing one-core taskset -c 1
        measure flat one-core taskset -c 1
        drive close >/dev/null 2>&1 || true
    else
        record pacing-one-core failed "the window did not show"
        record flat-one-core failed "the window did not show"
    fi
fi
