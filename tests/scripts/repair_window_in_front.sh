#!/usr/bin/env bash
# The repair window comes to the front under a real window manager: the real program runs on a demo
# installation whose vessels' long trend tables are cut short, under Xvfb with openbox; the vessel
# selection is answered and the damage report accepted. While the repair runs and lingers, its window
# must be the topmost of the screen, belong to the vessel selection and hold the focus.
set -euo pipefail
. "$(dirname "$0")/lib/desktop.sh"
on_private_display ORV_REPAIR_FRONT_DISPLAY
start_desktop
for table in "$work"/demo/Database/Vessels/*/ORVOfficeTab_LongTrend.DB; do
  truncate -s $(($(stat -c %s "$table") * 45 / 100)) "$table"
done
topmost() { stacking | tail -n 1; }

"$bin/ORV_Office" > "$work/program.log" 2>&1 &
program=$!

focus '^Orvalis - Select Vessel$'
selection=$win
xdotool key Return
focus '^Error$'   # the table cannot be opened: a rebuild will be performed
xdotool key Return

until_within 10 window_of_program '^Rebuild database table$' || fail "no repair window"
repair=$win
until_within 2 test "$(topmost)" = "$repair" || fail "the repair window is not in front"
transient=$(xprop -id "$repair" WM_TRANSIENT_FOR | sed 's/.*# //')
[ "$((transient))" = "$selection" ] || fail "the repair window belongs to $transient, not to the vessel selection $selection"
until_within 2 test "$(xdotool getactivewindow 2> /dev/null)" = "$repair" || fail "the repair window has not the focus"
# Still in front while it lingers after the rebuild.
sleep 1
if window_of_program '^Rebuild database table$'; then
  [ "$(topmost)" = "$repair" ] || fail "the repair window went behind while it lingers"
fi
echo "repair window in front: ok"
