#!/usr/bin/env bash
# `orvalis plot lt|lh`: PNG of the chart (default and given size), the one-page snapshot PDF, and
# the failures (unknown vessel, no trend data, no stored plot settings, wrong arguments), each an
# exit code with one line on standard error.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/skip.sh"
bin=${ORV_BIN_DIR:?ORV_BIN_DIR not set}/orvalis
[ -x "${ORV_BIN_DIR}/orvalis-plot" ] || { echo "FAIL: orvalis-plot was not built"; exit 1; }
command -v pdfinfo > /dev/null && command -v pdftotext > /dev/null || skip "poppler-utils is not installed"
command -v python3 > /dev/null || skip "python3 is not installed"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
png_size() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); assert d[:8]==b"\x89PNG\r\n\x1a\n"; print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1"; }
# Runs a failing case: exit code $1, then exactly one line on stderr.
fails_with() {
  local code=$1; shift
  set +e
  "$bin" "$@" > "$tmp/out" 2> "$tmp/err"
  local rc=$?
  set -e
  [ "$rc" -eq "$code" ] || fail "'$*' gave exit code $rc, not $code: $(cat "$tmp/err")"
  [ "$(wc -l < "$tmp/err")" -eq 1 ] || { cat "$tmp/err"; fail "'$*' wrote $(wc -l < "$tmp/err") lines to stderr"; }
}

"$bin" demo create "$tmp/inst" > /dev/null
export ORV_ENGINE_CONFIG="$tmp/inst/engine.cfg"
vessel="Nordic Star"

"$bin" plot lt --vessel "$vessel" --out "$tmp/lt.png" 2> "$tmp/err" || fail "lt png: $(cat "$tmp/err")"
[ "$(png_size "$tmp/lt.png")" = 1200x800 ] || fail "lt png is $(png_size "$tmp/lt.png")"
[ ! -s "$tmp/err" ] || fail "lt png wrote to stderr: $(cat "$tmp/err")"
"$bin" plot lh --vessel "$vessel" --out "$tmp/lh.png" --size 640x480 || fail "lh png"
[ "$(png_size "$tmp/lh.png")" = 640x480 ] || fail "lh png is $(png_size "$tmp/lh.png")"

for kind in lt lh; do
  "$bin" plot $kind --vessel "$vessel" --out "$tmp/$kind.pdf" || fail "$kind pdf"
  pdfinfo "$tmp/$kind.pdf" > "$tmp/info"
  grep -qE '^Pages: +1$' "$tmp/info" || { cat "$tmp/info"; fail "$kind pdf is not one page"; }
  grep -qE '^Page size: +595(\.[0-9]+)? x 84[12]' "$tmp/info" || { cat "$tmp/info"; fail "$kind pdf is not A4 portrait"; }
  pdftotext -layout "$tmp/$kind.pdf" "$tmp/$kind.txt"
  grep -q "Vessel : *$vessel" "$tmp/$kind.txt" || fail "$kind pdf: no vessel name"
  grep -qE 'Snapshot printed : +[0-9]{2}-[A-Z][a-z]{2}-[0-9]{4} +[0-9]{2}:[0-9]{2}:[0-9]{2}' "$tmp/$kind.txt" || fail "$kind pdf: no footer"
  grep -q "Ship Speed Log \[kn\]" "$tmp/$kind.txt" || fail "$kind pdf: no chart"
done
grep -q "Long Trend Snapshot" "$tmp/lt.txt" || fail "lt pdf: no title"
grep -q "Logging History Snapshot" "$tmp/lh.txt" || fail "lh pdf: no title"

# Failures.
fails_with 1 plot lt --vessel "Nobody" --out "$tmp/x.png"
grep -q "Nobody" "$tmp/err" || fail "unknown vessel: $(cat "$tmp/err")"
folder="$tmp/inst/Database/Vessels/$vessel"
[ -d "$folder" ] || fail "no vessel folder $folder"
mv "$folder/ORVConfigTab_LongTrendPlot.DB" "$tmp/plot.db"
fails_with 1 plot lt --vessel "$vessel" --out "$tmp/x.png"
grep -q "no stored long trend plot settings" "$tmp/err" || fail "no settings: $(cat "$tmp/err")"
mv "$tmp/plot.db" "$folder/ORVConfigTab_LongTrendPlot.DB"
for f in "$folder"/ORVOfficeTab_LoggingHistory.*; do mv "$f" "$tmp/"; done
fails_with 1 plot lh --vessel "$vessel" --out "$tmp/x.pdf"
grep -q "no short trend data" "$tmp/err" || fail "no data: $(cat "$tmp/err")"
[ ! -e "$tmp/x.pdf" ] || fail "a file was written for a failed plot"
fails_with 2 plot lt --vessel "$vessel" --out "$tmp/x.svg"
fails_with 2 plot xx --vessel "$vessel" --out "$tmp/x.png"
fails_with 2 plot lt --vessel "$vessel" --out "$tmp/x.png" --size 12
# Without the renderer beside it, `orvalis plot` says so.
mkdir "$tmp/alone" && cp "$bin" "$tmp/alone/"
bin="$tmp/alone/orvalis" fails_with 1 plot lt --vessel "$vessel" --out "$tmp/x.png"
grep -q "orvalis-plot" "$tmp/err" || fail "missing renderer: $(cat "$tmp/err")"
echo "PASS"
