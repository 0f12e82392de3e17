#!/usr/bin/env bash
# The installed package's first start in a real window: /usr/bin/ORV_Office under Xvfb with a window
# manager, a home and configuration folder of its own. The setup dialog creates ~/Orvalis, the empty
# vessel list leads to the vessel configuration where a vessel is added, and a package made by the
# installed `orvalis` is imported through File > Import New Vessel Data. Screenshots of each step
# go to $ORV_SHOTS when set. Run by CI after installing the package (not part of `make test`: the
# package must be installed first).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ -x /usr/bin/ORV_Office ] || { echo "FAIL: /usr/bin/ORV_Office is not installed (apt-get install ./build/orvalis-office_*.deb)"; exit 1; }
if [ -z "${ORV_WINDOW_DISPLAY:-}" ]; then
  ORV_WINDOW_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" bash "$0"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
unset ORV_ENGINE_CONFIG
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb
shots=${ORV_SHOTS:-$work/shots}
mkdir -p "$shots"
vessel="North Sea"
/usr/bin/orvalis demo package --vessel "$vessel" --out "$work/packages" --count 1 > /dev/null
package=$(ls "$work"/packages/*.zip)

# The desktop library's helpers: fail, until_within, window_of_program, focus, managing.
. "$here/../scripts/lib/desktop.sh"
# `settle TITLE`: the window takes the keyboard, and a moment for the program to take it too.
settle() {
  focus "$1"
  sleep 0.3
}
gone() { ! window_of_program "$1"; }
# A screenshot as PNG where ImageMagick is installed, else as the X server's own dump.
shot() {
  if command -v import > /dev/null; then import -window root "$shots/$1.png"; else xwd -root -silent -out "$shots/$1.xwd"; fi
}
openbox > "$work/openbox.log" 2>&1 &
wm=$!
program=""
trap desktop_cleanup EXIT
until_within 20 managing || fail "the window manager did not start"

/usr/bin/ORV_Office > "$work/program.log" 2>&1 &
program=$!

# The setup dialog, its default: a new installation in ~/Orvalis.
until_within 30 window_of_program '^Orvalis Office - Setup$' || fail "no setup dialog"
settle '^Orvalis Office - Setup$'
shot 1-setup
xdotool key Return
until_within 30 gone '^Orvalis Office - Setup$' || fail "the setup dialog did not close"
grep -qx "PATH=$HOME/Orvalis/Database/" "$XDG_CONFIG_HOME/orvalis/engine.cfg" || fail "no user configuration naming ~/Orvalis"

# The empty vessel list: the message, then the vessel configuration; a vessel is added.
settle '^Orvalis - Office Version$'
shot 2-no-vessels
xdotool key Return
settle '^Configurate Vessel$'
xdotool key alt+a
settle '^Add Vessel$'
xdotool type --delay 20 "$vessel"
shot 3-add-vessel
xdotool key Return
until_within 10 gone '^Add Vessel$' || fail "the vessel name box did not close"
settle '^Configurate Vessel$'
shot 4-vessel-added
xdotool key alt+o
until_within 10 gone '^Configurate Vessel$' || fail "the vessel configuration did not close"

# File > Import New Vessel Data: the package through the file dialog, then Start Import.
main='^Orvalis   -   Office Version$'
# The File menu shows as a window of its own; Alt+F pressed before the program took the keyboard
# is lost, so it is pressed again while the menu stays shut.
windows() { xdotool search --all --onlyvisible --pid "$program" 2> /dev/null | wc -l; }
settle "$main"
before=$(windows)
tries=0
until xdotool key alt+f && until_within 3 test "$(windows)" -gt "$before"; do
  tries=$((tries + 1))
  [ "$tries" -lt 5 ] || fail "the File menu did not open"
  settle "$main"
done
xdotool key i
settle '^Import New Vessel Data$'
xdotool key alt+b
settle '^Select directory and filename to import\.$'
xdotool type --delay 10 "$package"
xdotool key Return
until_within 10 gone '^Select directory and filename to import\.$' || fail "the file dialog did not close"
settle '^Import New Vessel Data$'
shot 5-package-chosen
xdotool key alt+s
settle '^Confirm$'
xdotool key Return
imported() { /usr/bin/orvalis table dump "$HOME/Orvalis/Database/ORVOfficeDataTab_ImportLog.db" 2> /dev/null | grep -q "^$vessel,"; }
until_within 60 imported || fail "the import log has no entry of $vessel: $(find "$HOME/Orvalis" -type f)"
sleep 2
shot 6-imported
echo "first start in a window: ok (screenshots in $shots)"
