#!/usr/bin/env bash
# Exit from the File menu ends the program while its help window is open: the real program runs on a
# demo installation under Xvfb with a window manager, the vessel selection is answered, F1 opens the
# help window, and File > Exit is chosen with the keyboard. The program must end by itself with exit
# code 0, and a second start afterwards must find the single-instance lock free and show its window.
set -euo pipefail
. "$(dirname "$0")/lib/desktop.sh"
on_private_display ORV_EXIT_HELP_DISPLAY
start_desktop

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

selection='^Orvalis - Select Vessel$'
main='^Orvalis   -   Office Version$'
help='^Orvalis Office Help$'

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
