#!/usr/bin/env bash
# The repair window comes to the front under a real window manager: the real program runs on a demo
# installation whose vessels' long trend tables are cut short, under Xvfb with openbox; the vessel
# selection is answered and the damage report accepted. While the repair runs and lingers, its window
# must be the topmost of the screen, belong to the vessel selection and hold the focus.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${ORV_REPAIR_FRONT_DISPLAY:-}" ]; then
  . "$here/lib/skip.sh"
  for tool in xvfb-run Xvfb xdotool xprop openbox; do
    command -v "$tool" > /dev/null || skip "$tool is not installed"
  done
  [ -x "${ORV_BIN_DIR:?}/ORV_Office" ] || { echo "FAIL: $ORV_BIN_DIR/ORV_Office is missing"; exit 1; }
  ORV_REPAIR_FRONT_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" bash "$0"
fi

. "$here/lib/program.sh"
export QT_QPA_PLATFORM=xcb
"$bin/orvalis" demo create "$work/demo" > /dev/null
export ORV_ENGINE_CONFIG="$work/demo/engine.cfg"
for table in "$work"/demo/Database/Vessels/*/ORVOfficeTab_LongTrend.DB; do
  truncate -s $(($(stat -c %s "$table") * 45 / 100)) "$table"
done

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
  echo "windows, bottom to top:"
  for w in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'); do echo "  $((w)) $(xdotool getwindowname "$w")"; done
  for log in "$work/program.log" "$work/openbox.log"; do
    [ -s "$log" ] && { echo "--- $log"; tail -n 20 "$log"; }
  done
  exit 1
}
until_within() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
window_of_program() { win=$(xdotool search --all --onlyvisible --pid "$program" --name "$1" 2> /dev/null | head -n 1) && [ -n "$win" ]; }
focus() {
  until_within 20 window_of_program "$1" || fail "no window '$1'"
  until_within 10 xdotool windowactivate --sync "$win" > /dev/null 2>&1 || fail "window '$1' does not take the focus"
  until_within 5 test "$(xdotool getactivewindow 2> /dev/null)" = "$win" || fail "window '$1' is not active"
}
managing() { kill -0 "$wm" 2> /dev/null && xdotool get_desktop > /dev/null 2>&1; }
topmost() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*, //; s/.*# //'; }

until_within 20 managing || fail "the window manager did not start"
"$bin/ORV_Office" > "$work/program.log" 2>&1 &
program=$!

focus '^Orvalis - Select Vessel$'
selection=$win
xdotool key Return
focus '^Error$'   # the table cannot be opened: a rebuild will be performed
xdotool key Return

until_within 10 window_of_program '^Rebuild database table$' || fail "no repair window"
repair=$win
until_within 2 test "$(($(topmost)))" = "$repair" || fail "the repair window is not in front"
transient=$(xprop -id "$repair" WM_TRANSIENT_FOR | sed 's/.*# //')
[ "$((transient))" = "$selection" ] || fail "the repair window belongs to $transient, not to the vessel selection $selection"
until_within 2 test "$(xdotool getactivewindow 2> /dev/null)" = "$repair" || fail "the repair window has not the focus"
# Still in front while it lingers after the rebuild.
sleep 1
if window_of_program '^Rebuild database table$'; then
  [ "$(($(topmost)))" = "$repair" ] || fail "the repair window went behind while it lingers"
fi
echo "repair window in front: ok"
