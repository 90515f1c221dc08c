#!/usr/bin/env bash
# Start-up's phases of a Windows build under Wine (tavrelle-x64.exe under
# wine64 by default; WINE_BUILD=win32 for tavrelle.exe): a build configured
# with TAVRELLE_STARTUP_PHASES=ON (its update address on the local HTTPS
# host bench/run.sh keeps, build/bench/update-port), started RUNS times in
# the prefix bench/wine.sh prepared, each run ended once its first paint is
# done, alternately as it is and with TAVRELLE_PHASES_SERIAL=1 (the fetch
# inside the creation handler, as before it had a thread of its own).
# Prints, for each way and each mark, the median time since main and since the
# mark before it on the same thread (the fetch's marks begin "fetch:"), and
# the controls that took longest to make (the first of each font size
# creates that font).
#   DISPLAY=:N [WINE_BUILD=win32|x64] bench/wine_phases.sh [RUNS]
#   (after bench/run.sh has measured that build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-8}"
build="$root/build/bench"
wine_build="${WINE_BUILD:-x64}"
work="$build/wine/$wine_build"
port="$(cat "$build/update-port")"
[ -f "$work/prefix-ready" ] || { echo "wine_phases: run bench/run.sh with the wine platform first" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "wine_phases: no DISPLAY" >&2; exit 1; }
source "$root/tests/wine/builds.sh"
use_windows_build "$wine_build"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY

host="" app=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    [ -n "$host" ] && kill "$host" 2>/dev/null || true
    timeout 20 wineserver -k >/dev/null 2>&1 || true
}
trap cleanup EXIT

TAVRELLE_NO_DIST=1 "$root/scripts/build-windows.sh" --arch "$wine_build" "$root/build/phases" \
    "-DTAVRELLE_UPDATE_URL=https://localhost:$port/%E6%9B%B4%E6%96%B0%E7%89%88%E6%9C%AC.txt" \
    -DTAVRELLE_STARTUP_PHASES=ON >/dev/null
exe="$root/build/phases/$wine_build/src/$program"
python3 "$root/scripts/update_host.py" --port "$port" --cert "$build/tls/host.pem" --key "$build/tls/host.key" \
    --root "$root/data" >"$work/phases-host.log" 2>&1 &
host=$!
for _ in $(seq 100); do grep -q '^ready' "$work/phases-host.log" && break; sleep 0.1; done

# A server kept running, as for the start-up figure's repeated starts.
wineserver -p
echo "wine_phases: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg) at the start" >&2
for run in $(seq 0 "$runs"); do
  for way in ahead serial; do
    log="$work/phases-$way-$run.log"
    serial=0; [ "$way" = serial ] && serial=1
    TAVRELLE_PHASES_SERIAL=$serial "$loader" "$exe" 2>"$log" &
    app=$!
    for _ in $(seq 300); do grep -q 'first paint' "$log" && break; sleep 0.1; done
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    app=""
    sleep 0.5
  done
done
echo "wine_phases: load $(cut -d' ' -f1-3 /proc/loadavg) at the end" >&2

# Run 0 warms the prefix and is left out.
for way in ahead serial; do
echo "== the fetch $( [ $way = ahead ] && echo "on its own thread from the start" || echo "inside the creation handler")"
python3 - "$work" "$runs" "$way" <<'PY'
import statistics, sys
work, runs, way = sys.argv[1], int(sys.argv[2]), sys.argv[3]
marks, order, controls, before_main = {}, [], {}, []
for run in range(1, runs + 1):
    last = {}
    for line in open(f"{work}/phases-{way}-{run}.log", encoding="utf-8", errors="replace"):
        if not line.startswith("PHASE "):
            continue
        words = line.split()
        at, name = float(words[1]), " ".join(words[2:])
        if name.startswith("main process-created-to-main"):
            before_main.append(float(words[-1]))
            name = "main"
        chain = "fetch" if name.startswith("fetch") else "ui"
        step = at - last.get(chain, 0.0)
        last[chain] = at
        if name.startswith("control made"):
            controls.setdefault(int(words[-1]), []).append(step)
            continue
        if name not in marks:
            marks[name] = ([], [])
            order.append(name)
        marks[name][0].append(at)
        marks[name][1].append(step)
med = statistics.median
if before_main:
    print(f"process creation to main: {med(before_main):8.2f} ms")
print(f"{'mark':55} {'since main':>10} {'step':>8}")
for name in sorted(order, key=lambda n: med(marks[n][0])):
    print(f"{name:55} {med(marks[name][0]):10.2f} {med(marks[name][1]):8.2f}")
steps = sorted(((med(v), k) for k, v in controls.items()), reverse=True)
print(f"controls: {len(controls)}, {sum(s for s, _ in steps):.2f} ms in all (medians); longest:",
      ", ".join(f"#{k} {s:.2f}" for s, k in steps[:6]))
PY
done
