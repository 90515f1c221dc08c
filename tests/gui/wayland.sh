#!/usr/bin/env bash
# Runs a GUI test as a native Wayland client, under a headless Weston of its
# own (no display, no GPU): the compositor's socket lives in a scratch
# runtime folder, so the test sees no other display.
#   wayland.sh TEST_PROGRAM
set -uo pipefail
program="$1"
command -v weston >/dev/null || { echo "wayland.sh: weston is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
runtime="$(mktemp -d)"
chmod 700 "$runtime"
weston_pid=""
cleanup() {
  [[ -n "$weston_pid" ]] && { kill "$weston_pid" 2>/dev/null; wait "$weston_pid" 2>/dev/null; }
  rm -rf "$runtime"
}
trap cleanup EXIT

socket=tavrelle-test
XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
  --width=1280 --height=1024 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
  [[ -S "$runtime/$socket" ]] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.1
done
if [[ ! -S "$runtime/$socket" ]]; then
  echo "wayland.sh: Weston did not start:" >&2
  tail -n 20 "$runtime/weston.log" >&2
  exit 1
fi
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland \
  timeout 240 "$program"
