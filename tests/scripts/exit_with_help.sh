#!/usr/bin/env bash
# Exit from the File menu ends the program while its help window is open: the real program runs on a
# demo installation under Xvfb with a window manager, the vessel selection is answered, F1 opens the
# help window, and File > Exit is chosen with the keyboard. The program must end by itself with exit
# code 0, and a second start afterwards must find the single-instance lock free and show its window.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${ORV_EXIT_HELP_DISPLAY:-}" ]; then
  . "$here/lib/skip.sh"
  for tool in xvfb-run Xvfb xdotool openbox; do
    command -v "$tool" > /dev/null || skip "$tool is not installed"
  done
  [ -x "${ORV_BIN_DIR:?}/ORV_Office" ] || { echo "FAIL: $ORV_BIN_DIR/ORV_Office is missing"; exit 1; }
  # The rest runs on a private X server of its own. Without -noreset the server starts over each time
  # its last client leaves (a polling xdotool between the program's starts), and a client connecting
  # just then is refused: the window manager could fail to start that way.
  ORV_EXIT_HELP_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" bash "$0"
fi

. "$here/lib/program.sh"
export QT_QPA_PLATFORM=xcb
"$bin/orvalis" demo create "$work/demo" > /dev/null
export ORV_ENGINE_CONFIG="$work/demo/engine.cfg"

openbox > "$work/openbox.log" 2>&1 &
wm=$!
program=""
cleanup() {
  [ -z "$program" ] || kill "$program" 2> /dev/null || true
  kill "$wm" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "windows on the screen:"
  for w in $(xdotool search --onlyvisible --name . 2> /dev/null); do echo "  $w $(xdotool getwindowname "$w")"; done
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
# `window TITLE`: the id of the visible window titled TITLE (an anchored pattern), in $win.
window() { win=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -n 1) && [ -n "$win" ]; }
# `window_of_program TITLE`: the same, but only a window of the program under test.
window_of_program() { win=$(xdotool search --all --onlyvisible --pid "$program" --name "$1" 2> /dev/null | head -n 1) && [ -n "$win" ]; }
# `focus TITLE`: the window comes to the front and takes the keyboard.
focus() {
  until_within 10 window_of_program "$1" || fail "no window '$1'"
  until_within 10 xdotool windowactivate --sync "$win" > /dev/null 2>&1 || fail "window '$1' does not take the focus"
  until_within 5 test "$(xdotool getactivewindow 2> /dev/null)" = "$win" || fail "window '$1' is not active"
}
windows_of_program() { xdotool search --all --onlyvisible --pid "$program" 2> /dev/null | wc -l; }
# `exit_by_menu`: File > Exit from the main window, by keyboard (the menu shows as a window of its own).
# A window that has just become active may not have taken the keyboard in the program yet, and Alt+F
# pressed then is lost: it is pressed again while the menu stays shut.
exit_by_menu() {
  local before tries=0
  focus "$main"
  before=$(windows_of_program)
  until xdotool key alt+f && until_within 3 test "$(windows_of_program)" -gt "$before"; do
    tries=$((tries + 1))
    [ "$tries" -lt 5 ] || fail "the File menu did not open"
    echo "the File menu did not open: Alt+F again"
    focus "$main"
  done
  xdotool key x
}
stopped() { ! kill -0 "$program" 2> /dev/null; }
# The window manager is at work once it answers for the desktops (it sets _NET_CURRENT_DESKTOP).
managing() { kill -0 "$wm" 2> /dev/null && xdotool get_desktop > /dev/null 2>&1; }

selection='^Orvalis - Select Vessel$'
main='^Orvalis   -   Office Version$'
help='^Orvalis Office Help$'


until_within 20 managing || fail "the window manager did not start"

# First start: answer the vessel selection (OK on the first vessel), then wait for the main window
# to take the keyboard again (the first selection imports the vessel's waiting packages).
"$bin/ORV_Office" > "$work/program1.log" 2>&1 &
program=$!
focus "$selection"
xdotool key Return
until_within 20 eval '! window_of_program "$selection"' || fail "the vessel selection did not close"
focus "$main"

# File > Exit, then the program must end by itself with exit code 0. $1 names the start in messages.
exit_and_expect_success() {
  local code
  exit_by_menu
  until_within 15 stopped || fail "$1 did not end after File > Exit"
  set +e
  wait "$program"
  code=$?
  set -e
  program=""
  [ "$code" -eq 0 ] || fail "$1 ended with exit code $code"
}

# F1 opens the help window.
xdotool key F1
until_within 10 window_of_program "$help" || fail "F1 opened no help window"

exit_and_expect_success "the program (help window open)"

# Second start: the lock is free, so it shows its vessel selection (a start that found the lock
# held would end at once and show nothing).
"$bin/ORV_Office" > "$work/program2.log" 2>&1 &
program=$!
until_within 15 window_of_program "$selection" || fail "the second start showed no window"
focus "$selection"
xdotool key Escape
exit_and_expect_success "the second start"
echo "exit with help: ok"
