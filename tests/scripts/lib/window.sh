# Sourced by the scripts that drive the program in a real window (Xvfb, openbox, xdotool). The
# caller sets $program (the program's process), $wm (the window manager's) and defines fail().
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
