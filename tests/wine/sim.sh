#!/usr/bin/env bash
# The console simulators (tavrelle-sim.exe, tavrelle-sim-x64.exe) under Wine,
# against the Linux tavrelle-sim. Sourced by tests/wine/run.sh, which calls
# test_simulator for each build after use_windows_build and with WINEPREFIX
# set; run on its own it tests the builds this machine runs (as run.sh picks
# them) with the programs in dist/, building what is missing:
#   tests/wine/sim.sh [WORK_DIR]      (default build/wine)
# What it checks, for one build:
#   1. the same command gives the same standard output (the --json object,
#      the table, a bad argument's line and status), the same log bytes
#      (GBK with CR LF, and --utf8) and the same chart as on Linux, with typed
#      tickets in Chinese and a log file named in Chinese, the exact odds in
#      the table and in --json included;
#   2. runs side by side (--trials, each run the program started again) give
#      the Linux program's bytes, the same for --jobs 1 and 2, with runs
#      until a first prize and their histogram; the option that starts a run
#      is refused when a user types it;
#   3. on a terminal (Wine's console, whose code page is 437 here) the table
#      shows its Chinese and the same numbers: only the console's Unicode
#      output can show them there;
#   4. Ctrl+C typed on that terminal during an endless run, with its progress
#      line showing: exit status 130, "interrupted after N draws", and what it
#      printed and logged is exactly what the Linux program gives for the same
#      command with --draws N; the same with standard output redirected;
#   5. Ctrl+C during runs side by side: exit status 130, the finished run
#      reported as Linux reports it, and no run's process left behind.

# The Linux simulator to compare with: build/test's when there is one (as
# scripts/test.sh leaves it), else one built here.
linux_simulator() {
  local dir="$root/build/test"
  if [[ ! -f "$dir/CMakeCache.txt" ]]; then
    dir="$work/linux-sim"
    [[ -f "$dir/CMakeCache.txt" ]] ||
      logged configure-linux-sim cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRELLE_TESTS=OFF
  fi
  logged build-linux-sim cmake --build "$dir" -j"${JOBS:-2}" --target tavrelle-sim
  linux_sim="$dir/src/sim/tavrelle-sim"
}

# Runs the Linux and the Windows simulator with the same arguments in
# scratch folders of their own and compares status, standard output,
# standard error and every file named in FILES (a space-separated list).
same_as_linux() {
  local what="$1" files="$2"; shift 2
  local side status_linux status_windows
  for side in linux windows; do rm -rf "$sim_work/$side"; mkdir -p "$sim_work/$side"; done
  status_linux=0
  (cd "$sim_work/linux" && "$linux_sim" "$@" >out 2>err) || status_linux=$?
  status_windows=0
  (cd "$sim_work/windows" && timeout 300 "$loader" "$sim_program" "$@" >out 2>err) || status_windows=$?
  [[ $status_windows -eq $status_linux ]] ||
    fail_with_log "$build simulator, $what: exit status $status_windows, on Linux $status_linux" "$sim_work/windows/err"
  for file in out err $files; do
    [[ -f "$sim_work/linux/$file" ]] || fail "$build simulator, $what: the Linux program wrote no $file"
    cmp -s "$sim_work/linux/$file" "$sim_work/windows/$file" ||
      fail "$build simulator, $what: $file differs from the Linux program's: $(cmp "$sim_work/linux/$file" "$sim_work/windows/$file" 2>&1 | head -1)"
  done
  say "$build simulator, $what: the same as on Linux (status $status_linux; $(wc -c <"$sim_work/windows/out") bytes out${files:+; $files})"
}

# What a terminal showed, as text: without escape sequences and carriage
# returns, spaces run together.
screen_text() {
  sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g' "$1" | tr -s ' '
}

test_simulator() {
  sim_program="$root/dist/tavrelle-sim.exe"
  if [[ $build == x64 ]]; then sim_program="$root/dist/tavrelle-sim-x64.exe"; fi
  sim_work="$work/sim-$build"
  [[ -n "${linux_sim:-}" ]] || linux_simulator
  rm -rf "$sim_work"; mkdir -p "$sim_work"
  local objdump="$cross-objdump" dll
  for dll in $("$objdump" -p "$sim_program" | awk '/DLL Name:/ {print tolower($3)}'); do
    [[ " kernel32.dll msvcrt.dll shell32.dll user32.dll advapi32.dll " == *" $dll "* ]] ||
      fail "$sim_program imports $dll"
  done

  say "$build simulator 1. the same command, the same output and files as on Linux"
  same_as_linux "--json and the GBK log" "a.log" --tick 1000 --draws 3000 --json --log a.log
  same_as_linux "the table, the UTF-8 log and the chart" "a.log a.svg" \
    --tick 4294967295 --draws 20000 --log a.log --utf8 --chart a.svg
  same_as_linux "typed tickets, a log named in Chinese" "日志.log" --tick 0 --ticket 05+6+7+8+9+10+11 \
    --ticket 一+2+3+4+5+6+７ --ticket 1+2+3+4+5+6+16 --random 2 --draws 5000 --json --log 日志.log
  same_as_linux "five random groups, the table" "" --random 5 --tick 77 --draws 200000
  same_as_linux "five random groups, the odds in the table" "" --random 5 --tick 1000 --draws 100000
  same_as_linux "five random groups, the odds in --json" "" --random 5 --tick 1000 --draws 100000 --json
  same_as_linux "a bad argument" "" --random 6
  same_as_linux "a character the boxes cannot hold" "" --ticket 1+2+3+4+5+6+😀
  # Windows' code page 936 has a user-defined area (U+E000 on), iconv's has not.
  same_as_linux "a private-use character" "" --ticket "1+2+3+4+5+6+"$'\ue4c6'
  same_as_linux "--help" "" --help
  same_as_linux "a log in a folder that does not exist" "" --log missing/a.log

  say "$build simulator 2. runs side by side: the program started again for each run"
  local jobs
  for jobs in 2 1; do
    same_as_linux "--trials 4 --jobs $jobs" "" --trials 4 --jobs "$jobs" --tick 1000 --draws 20000 --json
    cp "$sim_work/windows/out" "$sim_work/trials-jobs$jobs.json"
  done
  cmp -s "$sim_work/trials-jobs1.json" "$sim_work/trials-jobs2.json" || fail "$build simulator: --jobs 1 and --jobs 2 differ"
  # The ticket tick 1000 draws 38th: runs at ticks 1000 and 1001 meet it within 40 draws.
  same_as_linux "runs until a first prize, the table and the histogram" "t.svg" --ticket 1+17+19+21+30+33+16 \
    --tick 1000 --until-first-prize --trials 2 --chart t.svg
  same_as_linux "runs until a first prize, --json" "" --ticket 1+17+19+21+30+33+16 --tick 1000 --until-first-prize \
    --trials 3 --jobs 3 --json
  same_as_linux "--jobs without --trials" "" --jobs 2
  same_as_linux "the runs' own option typed by a user" "" --task-process=1,4,1 --draws 10

  say "$build simulator 3. on a terminal: the console's Unicode output"
  local shown="$sim_work/terminal.txt" status=0
  (cd "$sim_work" && python3 "$root/tests/wine/sim_console.py" "$shown" -- \
    "$loader" "$sim_program" --tick 1000 --draws 3000) || status=$?
  [[ $status -eq 0 ]] || fail_with_log "$build simulator on a terminal: exit status $status" "$shown"
  "$linux_sim" --tick 1000 --draws 3000 | tr -s ' ' >"$sim_work/table.txt"
  grep -qF "第3000期 共消费30000 已中桨" "$sim_work/table.txt" || fail "the Linux table has no first line: $(head -1 "$sim_work/table.txt")"
  diff <(screen_text "$shown" | grep -v '^$') <(grep -v '^$' "$sim_work/table.txt") >"$sim_work/terminal.diff" ||
    fail_with_log "$build simulator: the terminal showed another table than the Linux program prints" "$sim_work/terminal.diff"
  say "$build simulator on a terminal: $(screen_text "$shown" | head -1)"

  say "$build simulator 4. Ctrl+C on the terminal ends the run after the draw in progress"
  local redirect draws
  for redirect in "" ">out"; do
    rm -f "$sim_work/int.log" "$sim_work/out"
    status=0
    (cd "$sim_work" && python3 "$root/tests/wine/sim_console.py" --interrupt-after "million a second" "$shown" -- \
      sh -c "exec \"\$0\" \"\$@\" $redirect" "$loader" "$sim_program" \
      --tick 7 --ticket x+x+x+x+x+x+x --random 1 --until-first-prize --json --log int.log) || status=$?
    [[ $status -eq 130 ]] || fail_with_log "$build simulator, Ctrl+C${redirect:+ with $redirect}: exit status $status, expected 130" "$shown"
    draws="$(screen_text "$shown" | sed -n 's/.*tavrelle-sim: interrupted after \([0-9]*\) draws.*/\1/p')"
    [[ -n "$draws" && "$draws" -gt 0 ]] || fail_with_log "$build simulator, Ctrl+C: no 'interrupted after N draws'" "$shown"
    if [[ -n "$redirect" ]]; then cp "$sim_work/out" "$sim_work/int.json"
    else screen_text "$shown" | grep -o '{.*}' >"$sim_work/int.json"; fi
    cp "$sim_work/int.log" "$sim_work/int.windows.log"
    (cd "$sim_work" && "$linux_sim" --tick 7 --ticket x+x+x+x+x+x+x --random 1 --draws "$draws" --json --log int.log \
      | tr -s ' ' >int.linux.json)
    tr -s ' ' <"$sim_work/int.json" | tr -d '\r' | diff - "$sim_work/int.linux.json" >/dev/null ||
      fail "$build simulator, Ctrl+C: printed $(cat "$sim_work/int.json"), the Linux program for $draws draws $(cat "$sim_work/int.linux.json")"
    cmp -s "$sim_work/int.log" "$sim_work/int.windows.log" ||
      fail "$build simulator, Ctrl+C: the log of the interrupted run is not the Linux log of $draws draws"
    say "$build simulator, Ctrl+C${redirect:+ with standard output redirected}: exit 130 after $draws draws, the tallies and log of $draws draws"
  done

  say "$build simulator 5. Ctrl+C during runs side by side ends every run and reports the finished ones"
  # At tick 7 the first run meets a first prize after 826,706 draws, the
  # second after 3,572,331 and the third after 8,388,607: Ctrl+C once the
  # first has finished finds the other two running.
  local runs
  status=0
  (cd "$sim_work" && python3 "$root/tests/wine/sim_console.py" --interrupt-after "1 of 3 runs done" "$shown" -- \
    sh -c 'exec "$0" "$@" >out' "$loader" "$sim_program" \
    --random 5 --tick 7 --until-first-prize --trials 3 --jobs 2 --json) || status=$?
  [[ $status -eq 130 ]] || fail_with_log "$build simulator, Ctrl+C during runs: exit status $status, expected 130" "$shown"
  runs="$(screen_text "$shown" | sed -n 's/.*tavrelle-sim: interrupted after \([0-9]*\) of 3 runs.*/\1/p')"
  [[ "$runs" == 1 ]] || fail_with_log "$build simulator, Ctrl+C during runs: not 'interrupted after 1 of 3 runs'" "$shown"
  "$linux_sim" --random 5 --tick 7 --until-first-prize --trials 1 --json >"$sim_work/runs.linux.json"
  cmp -s "$sim_work/out" "$sim_work/runs.linux.json" ||
    fail "$build simulator, Ctrl+C during runs: printed $(head -c 300 "$sim_work/out"), not the Linux program's first run"
  # Every run's process has ended with the program (ps shows a run's
  # Windows command line, which names its run with --task-process=).
  local left="" wait
  for wait in 1 2 3 4 5; do
    left="$(ps -eo args | grep -F -- "--task-process=" | grep -F -- "--tick 7 --until-first-prize --trials 3" || true)"
    [[ -n "$left" ]] || break
    sleep 1
  done
  [[ -z "$left" ]] || fail "$build simulator, Ctrl+C during runs: runs left running: $left"
  say "$build simulator, Ctrl+C during runs: exit 130, the first run as on Linux, no process left"
}

# On its own: the builds this machine runs, with the programs in dist/.
if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
  set -euo pipefail
  root="$(cd "$(dirname "$0")/../.." && pwd)"
  work="$(mkdir -p "${1:-$root/build/wine}" && cd "${1:-$root/build/wine}" && pwd)"
  mkdir -p "$work/logs"
  say() { echo "[wine] $*"; }
  fail() { echo "[wine] FAIL: $*" >&2; exit 1; }
  fail_with_log() {
    echo "[wine] FAIL: $1" >&2
    [[ -s "$2" ]] && tail -n 25 "$2" | sed 's/^/[wine]   | /' >&2
    exit 1
  }
  logged() {
    local name="$1"; shift
    "$@" >"$work/logs/$name.log" 2>&1 || fail_with_log "$name failed (exit $?): $*" "$work/logs/$name.log"
  }
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8
  source "$root/tests/wine/builds.sh"
  windows_builds || fail "no Windows build runs here: ${left_out[*]}"
  for build in "${builds[@]}"; do
    use_windows_build "$build"
    logged "build-sim-$build" "$root/scripts/build-windows.sh" --arch "$build"
    export WINEPREFIX="$work/prefix-$build"
    if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
      logged "wineboot-$build" timeout 300 "$loader" wineboot.exe --init
      timeout 120 wineserver -w || true
    fi
    test_simulator
    timeout 20 wineserver -k >/dev/null 2>&1 || true
  done
  say "the console simulators passed: ${builds[*]}"
fi
