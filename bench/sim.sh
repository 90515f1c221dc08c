#!/usr/bin/env bash
# The simulator's figures: draws per second of whole runs (five groups, no
# log, and with the log to a file) beside the generator and judge alone,
# then tavrelle-sim itself timed over ten million draws. Each is run pinned
# to one core, every core in turn: on a shared machine the cores are not
# equally busy; then runs side by side (--trials) on one job and on every
# core. Builds in build/bench-sim.
#   bench/sim.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench-sim"
# Built as scripts/sim.sh builds the simulator: Release, link-time optimised.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRELLE_BENCH=ON -DTAVRELLE_TESTS=OFF \
  -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON >/dev/null
cmake --build "$build" -j2 --target tavrelle_bench_sim tavrelle-sim >/dev/null

sim="$build/src/sim/tavrelle-sim"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
cores=(0)
command -v taskset >/dev/null && cores=($(seq 0 $(($(nproc) - 1))))
for core in "${cores[@]}"; do
  on_core=()
  command -v taskset >/dev/null && on_core=(taskset -c "$core")
  echo "== core $core, load average $(cut -d' ' -f1-3 /proc/loadavg)"
  "${on_core[@]}" "$build/bench/tavrelle_bench_sim" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_counters_tabular=true 2>&1 | grep -E "median"
  for with in "no log" "log to a file"; do
    args=(--tick 1000 --draws 10000000 --json)
    [[ "$with" == "log to a file" ]] && args+=(--log "$log")
    start=$(date +%s.%N)
    "${on_core[@]}" "$sim" "${args[@]}" >/dev/null
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" -v w="$with" \
      'BEGIN { printf "tavrelle-sim, 10,000,000 draws, %s: %.2f s, %.2f million draws a second\n", w, e - s, 10 / (e - s) }'
  done
done
echo "log of 10,000,000 draws: $(du -h "$log" | cut -f1)"

# Runs side by side: the same eight runs of 2,500,000 draws on one job and
# on every core; the results are the same, the time should not be.
jobs=$(nproc)
declare -A took
for j in 1 "$jobs"; do
  echo "== --trials 8 --jobs $j, load average $(cut -d' ' -f1-3 /proc/loadavg)"
  start=$(date +%s.%N)
  "$sim" --tick 1000 --draws 2500000 --trials 8 --jobs "$j" --json >"$log.$j"
  end=$(date +%s.%N)
  took[$j]=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }')
  awk -v t="${took[$j]}" -v j="$j" \
    'BEGIN { printf "tavrelle-sim --trials 8 --jobs %d, 20,000,000 draws: %.2f s, %.2f million draws a second\n", j, t, 20 / t }'
done
cmp -s "$log.1" "$log.$jobs" || echo "the runs differ between --jobs 1 and --jobs $jobs"
awk -v a="${took[1]}" -v b="${took[$jobs]}" -v j="$jobs" 'BEGIN { printf "%d jobs: %.2f times one\n", j, a / b }'
rm -f "$log.1" "$log.$jobs"
