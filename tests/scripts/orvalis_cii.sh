#!/usr/bin/env bash
# `orvalis cii` on the demo installation: the CSV header and columns exactly as other tools read
# them, each line consistent in itself (attained from CO2 and transport work, the rating from the
# boundaries), the two forecasts as further lines and in JSON, and the refusals: a vessel without
# particulars (the others still shown), a year without data, a year not begun, wrong arguments;
# `orvalis fleet` on the same installation.
set -euo pipefail
bin=${ORV_BIN_DIR:?ORV_BIN_DIR not set}/orvalis
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$bin" demo create "$tmp/demo" > /dev/null
export ORV_ENGINE_CONFIG="$tmp/demo/engine.cfg"
# The demo's data end today (the last three days wait as packages): the current year to date, or
# in the first days of January the last year.
year=$(date +%Y)
[ "$(date +%-j)" -gt 10 ] || year=$((year - 1))

"$bin" cii --all --year "$year" > "$tmp/all.csv"
"$bin" cii --all --year "$year" --forecast > "$tmp/forecast.csv"
"$bin" cii --all --year "$year" --forecast --format json > "$tmp/forecast.json"
python3 - "$tmp/all.csv" "$tmp/forecast.csv" "$tmp/forecast.json" "$year" <<'PY' || fail "contents"
import csv, json, sys
header = "vessel,year,ship_type,capacity,capacity_unit,distance_nm,co2_t,attained,required,d1,d2,d3,d4,rating,coverage"
ok = True
def check(cond, *what):
    global ok
    if not cond:
        print(*what); ok = False
for path, per_vessel in ((sys.argv[1], 1), (sys.argv[2], 3)):
    lines = open(path).read().splitlines()
    check(lines[0] == header, "header", lines[0])
    rows = list(csv.DictReader(lines))
    check(len(rows) == 3 * per_vessel, "rows", len(rows))
    for r in rows:
        check(len(r) == 15 and None not in r, "columns", r)
        cap, dist, co2 = float(r["capacity"]), float(r["distance_nm"]), float(r["co2_t"])
        att = float(r["attained"])
        check(abs(att - co2 * 1e6 / (cap * dist)) < 0.0002 * att + 1e-4, "attained", r)
        b = [float(r[k]) for k in ("d1", "d2", "d3", "d4")]
        check(b == sorted(b) and b[0] < float(r["required"]) < b[3], "boundaries", r)
        check(r["rating"] == "ABCDE"[sum(att >= x for x in b)], "rating", r)
        check(r["capacity_unit"] == "DWT" and 0.9 < float(r["coverage"]) <= 1, "unit, coverage", r)
    check([r["vessel"] for r in rows] == [v for v in ("Atlantic Dawn", "Nordic Star", "Pacific Trader") for _ in range(per_vessel)], "order")
    if per_vessel == 3:
        y = sys.argv[4]
        check([r["year"] for r in rows[:3]] == [y, y + " end (same profile)", y + " end (last 90 days)"], "years", rows[:3])
doc = json.load(open(sys.argv[3]))
check([d["kind"] for d in doc[:3]] == ["year_to_date", "forecast_same_profile", "forecast_last_90_days"], "kinds")
check(all("fuel_to_stay_c_t" in d for d in doc[1:3]) and "fuel_to_stay_c_t" not in doc[0], "fuel to stay at C")
check(doc[0]["ship_type"] == "bulk_carrier" and doc[0]["fuel"] == "hfo", "particulars", doc[0])
sys.exit(0 if ok else 1)
PY

# A vessel without particulars: one line on stderr, no line for it, the others still rated.
rm "$tmp/demo/Database/Vessels/Pacific Trader/ORVOfficeTab_Particulars.DB"
set +e
"$bin" cii --all --year "$year" > "$tmp/out.csv" 2> "$tmp/err.txt"; rc=$?
set -e
[ "$rc" -eq 1 ] || fail "missing particulars: exit code $rc"
grep -qF "orvalis: Pacific Trader: The vessel 'Pacific Trader' has no ship type; set its particulars with: orvalis particulars" \
    "$tmp/err.txt" || fail "missing particulars: $(cat "$tmp/err.txt")"
[ "$(wc -l < "$tmp/out.csv")" -eq 3 ] || fail "missing particulars: $(cat "$tmp/out.csv")"
grep -q "^Pacific Trader" "$tmp/out.csv" && fail "a line for the vessel without particulars"

refused() {
    local expected=$1; shift
    set +e
    "$bin" cii "$@" > "$tmp/out.txt" 2> "$tmp/err.txt"
    local rc=$?
    set -e
    [ "$rc" -eq 1 ] || fail "$*: exit code $rc"
    [ ! -s "$tmp/out.txt" ] || fail "$*: printed $(cat "$tmp/out.txt")"
    [ "$(cat "$tmp/err.txt")" = "orvalis: $expected" ] || fail "$*: $(cat "$tmp/err.txt")"
}
refused "The vessel's trend tables hold no fuel and speed data for 2019." --vessel "Nordic Star" --year 2019
refused "The year $(( $(date +%Y) + 1 )) has not begun." --vessel "Nordic Star" --year $(( $(date +%Y) + 1 ))
refused "The carbon intensity rating has no reduction factor for 2018 (it covers 2019 to 2030)." --vessel "Nordic Star" --year 2018
refused "The vessel 'Pacific Trader' has no ship type; set its particulars with: orvalis particulars --vessel \"Pacific Trader\" --set ship_type=… deadweight=… gross_tonnage=… fuel=…" \
    --vessel "Pacific Trader" --year "$year"
set +e
"$bin" cii --year "$year" > /dev/null 2>&1; [ $? -eq 2 ] || fail "neither --vessel nor --all: not a usage error"
"$bin" cii --all --vessel "Nordic Star" --year "$year" > /dev/null 2>&1; [ $? -eq 2 ] || fail "both --vessel and --all"
"$bin" cii --all --year "$year" --format xml > /dev/null 2>&1; [ $? -eq 2 ] || fail "--format xml"
"$bin" fleet --out "$tmp/fleet.txt" > /dev/null 2>&1; [ $? -eq 2 ] || fail "fleet --out .txt"
set -e

# The fleet overview: every vessel a row, the one without particulars with the reason.
"$bin" fleet --year "$year" --out "$tmp/fleet.csv" | grep -q "^3 vessel(s) written to " || fail "fleet"
"$bin" fleet --year "$year" --out "$tmp/fleet.pdf" > /dev/null
[ "$(head -c 4 "$tmp/fleet.pdf")" = "%PDF" ] || fail "fleet PDF"
grep -q "^Vessel,Last package,Imported,Age (days),Coverage 30 days,CII $year to date," "$tmp/fleet.csv" || fail "fleet header"
grep -q "^Pacific Trader,,never,,[0-9]*%,no particulars," "$tmp/fleet.csv" || fail "fleet row: $(cat "$tmp/fleet.csv")"
echo OK
