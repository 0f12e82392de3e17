#!/usr/bin/env bash
# `orvalis report info` and `orvalis report export` on the demo installation's saved reports and on
# the real sample: page lines, the three output kinds, and damaged input (exit 1, one line on stderr).
set -euo pipefail
bin=${ORV_BIN_DIR:?ORV_BIN_DIR not set}/orvalis
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# A command that fails outside a check still says which one.
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND exited with $?"' ERR

"$bin" demo create "$tmp/demo" > /dev/null
mapfile -t reports < <(find "$tmp/demo" -iname '*.qrp' | sort)
[ "${#reports[@]}" -gt 10 ] || fail "the demo installation holds only ${#reports[@]} reports"
# Read the listing first: with pipefail, `ldd | grep -q` fails when grep stops reading early.
libs=$(ldd "$bin")
! grep -q 'libQt6Widgets' <<<"$libs" || fail "orvalis links Qt Widgets"
# Every report the simulator writes opens: first line "pages: N", one line per page, the writer.
two_pages=""
for r in "${reports[@]}"; do
  "$bin" report info "$r" > "$tmp/info.txt" || fail "report info failed on $r"
  n=$(head -n 1 "$tmp/info.txt" | sed -n 's/^pages: \([0-9]\+\)$/\1/p')
  [ -n "$n" ] && [ "$n" -ge 1 ] || fail "$r: first line '$(head -n 1 "$tmp/info.txt")'"
  [ "$(grep -c '^page [0-9]\+: [0-9.]\+ x [0-9.]\+ mm, \(portrait\|landscape\)' "$tmp/info.txt")" -eq "$n" ] \
    || fail "$r: not one line per page: $(cat "$tmp/info.txt")"
  grep -qx 'engine version: 50' "$tmp/info.txt" || fail "$r: no engine version line"
  [ "$n" -ge 2 ] && two_pages=$r
done
daily=""
for r in "${reports[@]}"; do case $r in */Daily_*) daily=$r; break ;; esac; done
[ -n "$daily" ] || fail "no daily report in the demo installation"
# Listings are read whole before they are matched: with pipefail, `cmd | grep -q` fails when grep
# stops reading early.
info=$("$bin" report info "$daily")
grep -qx 'page 1: 210.0 x 297.0 mm, portrait (A4, 794 x 1123 px at 96 dpi)' <<<"$info" \
  || fail "daily report page line: $info"

# The three exports.
"$bin" report export "$daily" "$tmp/daily.pdf"
text=$(pdftotext "$tmp/daily.pdf" -)
grep -q 'DAILY PERFORMANCE REPORT' <<<"$text" || fail "PDF text"
"$bin" report export "$daily" "$tmp/daily.xlsx"
book=$(unzip -p "$tmp/daily.xlsx" xl/workbook.xml)
grep -q 'name="Page 1"' <<<"$book" || fail "XLSX sheet"
"$bin" report export "$daily" "$tmp/daily.png"
kind=$(file "$tmp/daily.png")
grep -q 'PNG image data, 1240 x 1754' <<<"$kind" || fail "PNG at 150 dpi: $kind"
if [ -n "$two_pages" ]; then
  "$bin" report export "$two_pages" "$tmp/p2.png" --page 2
  kind=$(file "$tmp/p2.png")
  grep -q 'PNG image data' <<<"$kind" || fail "PNG of page 2"
  "$bin" report export "$two_pages" "$tmp/two.pdf"
  [ "$(pdfinfo "$tmp/two.pdf" | sed -n 's/^Pages: *//p')" = 2 ] || fail "two-page PDF"
  set +e; "$bin" report export "$two_pages" "$tmp/p3.png" --page 3 2> "$tmp/err.txt"; rc=$?; set -e
  [ "$rc" -eq 1 ] && [ "$(wc -l < "$tmp/err.txt")" -eq 1 ] || fail "page 3 of 2: exit $rc, $(cat "$tmp/err.txt")"
fi

# The real sample: Letter landscape.
sample=${ORV_SAMPLES_DIR:-}/qrp/audit-1page.qrp
if [ -f "$sample" ]; then
  "$bin" report info "$sample" > "$tmp/sample.txt"
  grep -qx 'pages: 1' "$tmp/sample.txt" || fail "sample: pages"
  grep -q '^page 1: 279.4 x 215.9 mm, landscape (Letter' "$tmp/sample.txt" || fail "sample: $(cat "$tmp/sample.txt")"
  "$bin" report export "$sample" "$tmp/sample.pdf"
  text=$(pdftotext "$tmp/sample.pdf" -)
  grep -q 'Relatório de Auditoria' <<<"$text" || fail "sample PDF text"
else
  echo "note: sample audit-1page.qrp not found (ORV_SAMPLES_DIR); its checks skipped"
fi

# Damaged input: exit 1 and one line on stderr.
head -c 3000 "$daily" > "$tmp/truncated.qrp"
head -c 5000 /dev/urandom > "$tmp/random.qrp"
: > "$tmp/empty.qrp"
for bad in "$tmp/truncated.qrp" "$tmp/random.qrp" "$tmp/empty.qrp" "$tmp/missing.qrp"; do
  for verb in "info $bad" "export $bad $tmp/out.pdf"; do
    set +e; "$bin" report $verb > /dev/null 2> "$tmp/err.txt"; rc=$?; set -e
    [ "$rc" -eq 1 ] || fail "report $verb: exit $rc"
    [ "$(wc -l < "$tmp/err.txt")" -eq 1 ] || fail "report $verb: stderr '$(cat "$tmp/err.txt")'"
    grep -q "^orvalis: .*$(basename "$bad")" "$tmp/err.txt" || fail "report $verb: message '$(cat "$tmp/err.txt")'"
  done
done
[ ! -e "$tmp/out.pdf" ] || fail "a failed export left $tmp/out.pdf"
set +e; "$bin" report export "$daily" "$tmp/out.doc" 2>/dev/null; rc=$?; set -e
[ "$rc" -eq 2 ] || fail "unknown output type: exit $rc"
echo "orvalis report: all checks passed"
