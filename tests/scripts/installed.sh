#!/usr/bin/env bash
# The installed program: `cmake --install` into a temporary prefix, then the installed `orvalis` and
# the installed program run from there with a home and configuration folder of their own and no
# ORV_ENGINE_CONFIG. The files land where a Debian program keeps them; `orvalis` answers --version
# and --help and finds its plot renderer under lib/; the first start shows the setup dialog (the
# demo runner, installed from its own component beside the program, answers it), which creates
# ~/Orvalis and writes the user's engine configuration; a configuration naming a folder that is gone
# brings the dialog back; nothing is written under the prefix.
set -euo pipefail
. "$(dirname "$0")/lib/skip.sh"
build=$(cd "${ORV_BIN_DIR:?}/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" > "$work/install.log" || fail "cmake --install: $(tail -n 5 "$work/install.log")"
for f in bin/ORV_Office bin/orvalis lib/orvalis-office/orvalis-plot share/orvalis-office/ORV_Office.CHM \
  share/orvalis-office/VoyageSummaryReport.QR2 share/applications/org.orvalis.office.desktop \
  share/metainfo/org.orvalis.office.metainfo.xml share/icons/hicolor/scalable/apps/org.orvalis.office.svg \
  share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/org.orvalis.office.png \
  share/man/man1/orvalis.1.gz share/man/man1/ORV_Office.1.gz share/bash-completion/completions/orvalis \
  share/doc/orvalis-office/copyright share/doc/orvalis-office/changelog.gz; do
  [ -f "$prefix/$f" ] || fail "the installation lacks $f"
done
[ ! -e "$prefix/bin/orvalis-plot" ] || fail "orvalis-plot is installed in bin/"
[ ! -e "$prefix/bin/ORV_Office_shot" ] || fail "the demo runner is part of the installation"
cmake --install "$build" --prefix "$prefix" --component demo-shot > /dev/null

mkdir -p "$work/home" "$work/runtime" "$work/temp"
chmod 700 "$work/runtime"
unset ORV_ENGINE_CONFIG
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime TEMP=$work/temp QT_QPA_PLATFORM=offscreen
config=$XDG_CONFIG_HOME/orvalis/engine.cfg
touch "$work/installed.stamp"
orvalis=$prefix/bin/orvalis

# --version, --help and every verb's --help on standard output with exit code 0; usage errors 2.
"$orvalis" --version | grep -qx "orvalis (Orvalis Office) [0-9.]*" || fail "--version: $("$orvalis" --version)"
"$orvalis" --help > "$work/help.txt"
for verb in setup table demo import retention report plot voyage-summary particulars cii fleet; do
  grep -q "^ *orvalis $verb " "$work/help.txt" || fail "--help does not list $verb"
  "$orvalis" "$verb" --help > "$work/verb.txt" || fail "$verb --help: exit code $?"
  head -n 1 "$work/verb.txt" | grep -q "^usage: orvalis $verb" || fail "$verb --help: $(head -n 1 "$work/verb.txt")"
done
for args in "" "frobnicate" "setup" "setup --fresh $HOME/x" "table info"; do
  set +e
  # shellcheck disable=SC2086
  "$orvalis" $args > /dev/null 2> "$work/err"
  code=$?
  set -e
  [ "$code" -eq 2 ] || fail "'orvalis $args': exit code $code, expected 2"
done

# Without a configuration a verb names the user's file; `orvalis plot` finds its renderer in lib/.
set +e
"$orvalis" plot lt --vessel Nobody --out "$work/p.png" 2> "$work/err"
code=$?
set -e
[ "$code" -eq 1 ] || fail "plot without an installation: exit code $code: $(cat "$work/err")"
grep -q "renderer is missing" "$work/err" && fail "orvalis did not find lib/orvalis-office/orvalis-plot: $(cat "$work/err")"
grep -qF "$config" "$work/err" || fail "plot without an installation: '$(cat "$work/err")' does not name $config"

# First start: the setup dialog creates ~/Orvalis; the program goes on to its window.
start() {  # the installed program with the setup answered by ORV_SETUP_FOLDER and ORV_SETUP_CHOICE
  rm -f "$work/shot.png"
  set +e
  ORV_SCREENSHOT="$work/shot.png" ORV_SCREENSHOT_DELAY_MS=2000 ORV_SCREENSHOT_PLOT=none \
    timeout 120 "$prefix/bin/ORV_Office_shot" > "$work/program.log" 2>&1
  code=$?
  set -e
  [ "$code" -eq 0 ] || fail "$1: exit code $code: $(tail -n 5 "$work/program.log")"
  [ -f "$work/shot.png" ] || fail "$1: the program did not reach its window"
}
ORV_SETUP_FOLDER=$HOME/Orvalis start "first start"
grep -qx "PATH=$HOME/Orvalis/Database/" "$config" || fail "the user's configuration: $(cat "$config" 2>&1)"
[ -f "$HOME/Orvalis/Database/ORVOfficeConfigTab_Units.DB" ] || fail "the new installation has no display units"

# The installation moved away: the dialog comes back and opens it where it is now.
mv "$HOME/Orvalis" "$HOME/Moved"
ORV_SETUP_FOLDER=$HOME/Moved ORV_SETUP_CHOICE=open start "start with the folder gone"
grep -qx "PATH=$HOME/Moved/Database/" "$config" || fail "after the setup: $(cat "$config")"

# `orvalis setup`: a second installation in the same folder is refused, an existing one opened.
set +e
"$orvalis" setup "$HOME/Moved" > /dev/null 2> "$work/err"
code=$?
set -e
[ "$code" -eq 1 ] && grep -q "already holds an installation" "$work/err" || fail "setup over an installation: $code $(cat "$work/err")"
"$orvalis" setup "$HOME/Second" > /dev/null
grep -qx "PATH=$HOME/Second/Database/" "$config" || fail "orvalis setup: $(cat "$config")"
"$orvalis" setup --open "$HOME/Moved/Database" > /dev/null
grep -qx "PATH=$HOME/Moved/Database/" "$config" || fail "orvalis setup --open: $(cat "$config")"

written=$(find "$prefix" -newer "$work/installed.stamp")
[ -z "$written" ] || fail "written under the prefix: $written"
echo "installed program: ok"
