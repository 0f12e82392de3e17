#!/usr/bin/env bash
# `orvalis voyage-summary` on the demo installation: the PDF's text and the workbook's cells hold
# the selected voyages' figures and the criteria texts, the corrected figures are stored in the
# vessel's table, and the refusals (LHV out of range, given or stored, unknown vessel, no voyages)
# exit 1 in one line.
set -euo pipefail
. "$(dirname "$0")/lib/skip.sh"
bin=${ORV_BIN_DIR:?ORV_BIN_DIR not set}/orvalis
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
py=/usr/bin/python3
"$py" -c 'import openpyxl' 2>/dev/null || skip "/usr/bin/python3 has no openpyxl"

"$bin" demo create "$tmp/demo" > /dev/null
export ORV_ENGINE_CONFIG="$tmp/demo/engine.cfg"
vessel="Nordic Star"
table="$tmp/demo/Database/Vessels/$vessel/ORVDataTab_VoyageSummary.DB"
[ -f "$table" ] || fail "the demo vessel has no voyage summary table"

# Recent 3 voyages, LHV 9800: the last three rows, corrected with 9800.
"$bin" voyage-summary --vessel "$vessel" --recent-voyages 3 --lhv 9800 --out "$tmp/vs.pdf" > "$tmp/out.txt"
grep -q '^3 voyage(s), 1 page(s) written to ' "$tmp/out.txt" || fail "output: $(cat "$tmp/out.txt")"
"$bin" voyage-summary --vessel "$vessel" --recent-voyages 3 --lhv 9800 --out "$tmp/vs.xlsx" > /dev/null
"$bin" table dump "$table" > "$tmp/dump.csv"
pdftotext -layout "$tmp/vs.pdf" "$tmp/vs.txt"
"$py" - "$tmp/dump.csv" "$tmp/vs.txt" "$tmp/vs.xlsx" <<'PY' || fail "report contents"
import csv, sys, openpyxl
rows = list(csv.DictReader(open(sys.argv[1])))
text = open(sys.argv[2]).read()
# The workbook's cells as they show: numbers with their format's decimals (numbers are numbers).
def shown(c):
    if isinstance(c.value, (int, float)):
        decimals = len(c.number_format.split(".")[1]) if "." in c.number_format else 0
        return "%.*f" % (decimals, c.value)
    return str(c.value)
cells = set()
wb = openpyxl.load_workbook(sys.argv[3])
for ws in wb.worksheets:
    for row in ws.iter_rows():
        cells.update(shown(c) for c in row if c.value is not None)
ok = True
def check(what, value):
    global ok
    if value not in text:
        print("PDF lacks", what, repr(value)); ok = False
    if value not in cells:
        print("XLSX lacks", what, repr(value)); ok = False
for c in ("Voyage selection criterion is recent 3 voyages.",
          "FO LHV used in calculation of overconsumtion is : 9800 kcal/kg"):
    check("criteria", c)
for i, r in enumerate(rows):
    corr = float(r["ME Daily FO OvrCons"]) * float(r["Fuel LHV Ref"]) / 9800
    stored = r["ME Daily FO OvrCons Corr"]
    if i >= len(rows) - 3:
        if abs(float(stored) - corr) > 1e-9:
            print("stored correction", stored, "expected", corr); ok = False
        check("corrected figure", "%.2f" % corr)
        check("running hours", "%.1f" % float(r["Time Voyage"]))
    if r["Criteria2"] != "Voyage selection criterion is recent 3 voyages.":
        print("row criteria", r["Criteria2"]); ok = False
first = rows[0]["ArrDate"]
day = first[8:10] + "." + first[5:7] + "." + first[0:4]
if day in text:
    print("an older voyage is in the report:", day); ok = False
sys.exit(0 if ok else 1)
PY

# The stored selection (all voyages in the demo).
"$bin" voyage-summary --vessel "$vessel" --lhv 9800 --out "$tmp/all.pdf" > "$tmp/out.txt"
n=$(($(wc -l < "$tmp/dump.csv") - 1))
grep -q "^$n voyage(s)" "$tmp/out.txt" || fail "stored selection: $(cat "$tmp/out.txt"), table has $n"

# Refusals: one line, exit 1.
expect_fail() {
  local want=$1; shift
  set +e; "$bin" voyage-summary "$@" 2> "$tmp/err.txt" > /dev/null; rc=$?; set -e
  [ "$rc" -eq 1 ] && [ "$(wc -l < "$tmp/err.txt")" -eq 1 ] && grep -qF "$want" "$tmp/err.txt" \
    || fail "$*: exit $rc, $(cat "$tmp/err.txt")"
}
expect_fail "FO LHV must be in the range 9000-11000 kcal/kg" --vessel "$vessel" --lhv 8999.9 --out "$tmp/x.pdf"
expect_fail "FO LHV must be in the range 9000-11000 kcal/kg" --vessel "$vessel" --lhv 11000.1 --out "$tmp/x.pdf"
# The demo stores 42700, a kJ/kg value: refused for this kcal/kg vessel.
expect_fail "The voyage summary is not composed: FO LHV must be in the range 9000-11000 kcal/kg" --vessel "$vessel" --out "$tmp/x.pdf"
expect_fail "not registered" --vessel "No Such Vessel" --out "$tmp/x.pdf"
[ ! -e "$tmp/x.pdf" ] || fail "a refused run wrote a file"
"$bin" voyage-summary --vessel "$vessel" --lhv 11000 --out "$tmp/x.pdf" > /dev/null || fail "11000 is valid"
rm "$tmp/demo/Database/Vessels/Pacific Trader/ORVDataTab_VoyageSummary.DB"
expect_fail "has no voyage summary table" --vessel "Pacific Trader" --out "$tmp/y.pdf"
set +e; "$bin" voyage-summary --vessel "$vessel" --out "$tmp/x.txt" 2> /dev/null; rc=$?; set -e
[ "$rc" -eq 2 ] || fail "unknown output kind: exit $rc"
echo "PASS"
