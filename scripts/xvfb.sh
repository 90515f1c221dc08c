# A private Xvfb display for the scripts that need one (sourced, not run).
#   start_xvfb FIRST LAST [LOG] [SCREEN]
# starts Xvfb on the first free display number from FIRST to LAST, waits
# until it answers, and sets xvfb_display (":N") and xvfb_pid; returns 1
# when none could start. LOG takes the server's output (default: none);
# SCREEN is its size (default 1280x1024).
#
# -noreset: by default an X server resets itself whenever its last client
# leaves, and refuses whoever connects during the reset ("unable to open
# display"). A probe such as xdotool or xdpyinfo is often that last client
# at the very moment the program under test connects.
start_xvfb() {
  local first="$1" last="$2" log="${3:-/dev/null}" screen="${4:-1280x1024}" n
  xvfb_display="" xvfb_pid=""
  for n in $(seq "$first" "$last"); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -noreset -screen 0 "${screen}x24" -nolisten tcp >"$log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
      kill -0 "$xvfb_pid" 2>/dev/null || break
      if xdpyinfo -display ":$n" >/dev/null 2>&1; then
        xvfb_display=":$n"
        return 0
      fi
      sleep 0.1
    done
    # Gone or silent: another server took the number at the same moment.
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  return 1
}
