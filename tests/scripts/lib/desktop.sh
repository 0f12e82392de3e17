# Sourced by the script tests that run the office program in real windows. `on_private_display MARKER
# [TOOL...]` runs the calling script again on an X server of its own (xvfb-run) unless the variable
# MARKER is set, and skips the test when xvfb-run, Xvfb, xdotool, xprop, openbox or a further TOOL is
# missing. On that display `start_desktop` makes the work folder (lib/program.sh) with a demo
# installation in $work/demo, starts openbox and waits for it; `fail`, `until_within`, `stacking`,
# `window_of_program` and `focus` serve the script, which keeps the program's process in $program and
# its output in $work/program*.log.
desktop_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

on_private_display() {
  local marker=$1
  shift
  [ -z "${!marker:-}" ] || return 0
  . "$desktop_lib/skip.sh"
  for tool in xvfb-run Xvfb xdotool xprop openbox "$@"; do
    command -v "$tool" > /dev/null || skip "$tool is not installed"
  done
  [ -x "${ORV_BIN_DIR:?}/ORV_Office" ] || { echo "FAIL: $ORV_BIN_DIR/ORV_Office is missing"; exit 1; }
  # Without -noreset the server starts over each time its last client leaves (a polling xdotool
  # between the program's starts), and a client connecting just then is refused: the window manager
  # could fail to start that way.
  export "$marker=1"
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" bash "$0"
}

start_desktop() {
  . "$desktop_lib/program.sh"
  export QT_QPA_PLATFORM=xcb
  "$bin/orvalis" demo create "$work/demo" > /dev/null
  export ORV_ENGINE_CONFIG="$work/demo/engine.cfg"
  openbox > "$work/openbox.log" 2>&1 &
  wm=$!
  program=""
  trap desktop_cleanup EXIT
  until_within 20 managing || fail "the window manager did not start"
}

desktop_cleanup() {
  [ -z "$program" ] || kill "$program" 2> /dev/null || true
  kill "$wm" 2> /dev/null || true
  rm -rf "$work"
}

# The windows on the screen from the bottom to the top (ids in decimal, as xdotool gives them).
stacking() { for w in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'); do echo $((w)); done; }

fail() {
  echo "FAIL: $*"
  echo "windows on the screen, bottom to top:"
  for w in $(stacking); do echo "  $w $(xdotool getwindowname "$w")"; done
  for log in "$work"/program*.log "$work/openbox.log"; do
    [ -s "$log" ] && { echo "--- $log"; tail -n 20 "$log"; }
  done
  exit 1
}

# `until_within SECONDS COMMAND...`: polls COMMAND until it succeeds; fails after SECONDS.
until_within() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
# `window_of_program TITLE`: the id of the visible window of the program titled TITLE (an anchored
# pattern), in $win.
window_of_program() { win=$(xdotool search --all --onlyvisible --pid "$program" --name "$1" 2> /dev/null | head -n 1) && [ -n "$win" ]; }
# `focus TITLE`: the window comes to the front and takes the keyboard.
focus() {
  until_within 10 window_of_program "$1" || fail "no window '$1'"
  until_within 10 xdotool windowactivate --sync "$win" > /dev/null 2>&1 || fail "window '$1' does not take the focus"
  until_within 5 test "$(xdotool getactivewindow 2> /dev/null)" = "$win" || fail "window '$1' is not active"
}
# The window manager is at work once it answers for the desktops (it sets _NET_CURRENT_DESKTOP).
managing() { kill -0 "$wm" 2> /dev/null && xdotool get_desktop > /dev/null 2>&1; }
