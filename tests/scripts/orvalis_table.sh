#!/usr/bin/env bash
# `orvalis table info` and `orvalis table dump` on the sample tables: exact lines and the errors.
set -euo pipefail
. "$(dirname "$0")/lib/skip.sh"
bin=${ORV_BIN_DIR:?ORV_BIN_DIR not set}/orvalis
samples=${ORV_SAMPLES_DIR:-}/paradox
if [ ! -d "$samples" ]; then
  skip "Paradox samples not found (ORV_SAMPLES_DIR)"
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() { echo "FAIL: $*"; exit 1; }
has_line() {  # file, exact line (CRLF line ends removed)
  grep -qxF -- "$2" <(tr -d '\r' < "$1") || fail "$(basename "$1"): no line '$2'"
}

"$bin" table dump "$samples/ORDERS.DB" > "$tmp/orders.csv"
has_line "$tmp/orders.csv" "Order No,Customer No,Sale Date,Ship Date,Ship VIA,Total Invoice,Amount Paid,Balance Due,Terms,Payment Method,Month"
has_line "$tmp/orders.csv" "1001,1221,1988-04-03,1988-04-05,UPS,7320,7320,0,FOB,Credit,Apr"
has_line "$tmp/orders.csv" "1669,1221,1992-05-05,1992-05-07,UPS,325,18,307,FOB,Credit,May"
[ "$(wc -l < "$tmp/orders.csv")" -eq 225 ] || fail "ORDERS.DB: $(wc -l < "$tmp/orders.csv") lines, 225 expected"
head -c 200 "$tmp/orders.csv" | grep -q $'Month\r$' || fail "ORDERS.DB: lines do not end in CRLF"

"$bin" table dump "$samples/TypSammlung.DB" > "$tmp/typ.csv"
has_line "$tmp/typ.csv" "Alpha,Numerisch,Währung,Integer kurz,Integer lang,BCD,Datum,Zeit,Datum/Zeit,Memo,Logisch,Zähler,Binär,Bytes"
has_line "$tmp/typ.csv" "AAA Irgendein Text,40,40,40,40,40,1970-01-01,00:00:00.000,1970-01-01T11:00:00.000,,,1,,"
has_line "$tmp/typ.csv" "Zweite Zeile,-40,-40,-40,-40,-40,1999-09-09,11:11:11.000,2003-06-10T11:11:11.000,,true,2,,"

"$bin" table dump "$samples/of_cp866.db" > "$tmp/cp866.csv"
has_line "$tmp/cp866.csv" "5270,,7007,ТУМБА ДЛЯ ТЕЛЕФОНА,2000-12-08,6.5,51,Принят на баланс 25.12.2000,,,,,,,,мебель в гарнитурах,,,"

"$bin" table dump "$samples/DECIMAL.DB" > "$tmp/decimal.csv"
has_line "$tmp/decimal.csv" "-1.387"
"$bin" table dump "$samples/timestamp.db" > "$tmp/ts.csv"
has_line "$tmp/ts.csv" "2020-02-01T01:00:01.000"
"$bin" table dump "$samples/bytes.db" > "$tmp/bytes.csv"
has_line "$tmp/bytes.csv" "<255 bytes>"
# A memo with line breaks is one quoted cell.
"$bin" table dump "$samples/CUSTOMER.DB" > "$tmp/customer.csv"
grep -q '^2,Frank,Mallory,fmallory@freeport.org,PO Box Z-547,Los Gatos,CA,94766,"	The length of the leader' "$tmp/customer.csv" \
  || fail "CUSTOMER.DB: record 2 not as expected"
has_line "$tmp/customer.csv" "20,Trent,Romar,tromar@bellevue.org,PO Box Q-8874,Santa Cruz,CA,90427,,1996-04-08"

# Without its memo file the table still dumps: the memos kept in that file are empty cells, those
# kept in the record are there, and one line on stderr names the fields left empty.
cp "$samples/CUSTOMER.DB" "$tmp/NOMEMO.DB"
"$bin" table dump "$tmp/NOMEMO.DB" > "$tmp/nomemo.csv" 2> "$tmp/nomemo.err" || fail "NOMEMO.DB: dump failed: $(cat "$tmp/nomemo.err")"
has_line "$tmp/nomemo.csv" "1,Luke,Justice,luke@fun.com,4-976 Sugarloaf Hwy,Santa Cruz,CA,94766,Small comment (less 100 symbols),1996-02-02"
has_line "$tmp/nomemo.csv" "2,Frank,Mallory,fmallory@freeport.org,PO Box Z-547,Los Gatos,CA,94766,,1996-02-16"
has_line "$tmp/nomemo.csv" "20,Trent,Romar,tromar@bellevue.org,PO Box Q-8874,Santa Cruz,CA,90427,,1996-04-08"
[ "$(wc -l < "$tmp/nomemo.csv")" -eq 21 ] || fail "NOMEMO.DB: $(wc -l < "$tmp/nomemo.csv") lines, 21 expected"
[ "$(wc -l < "$tmp/nomemo.err")" -eq 1 ] || fail "NOMEMO.DB: stderr is not one line: $(cat "$tmp/nomemo.err")"
grep -qxF "orvalis: the memo file NOMEMO.MB is missing: the values it holds are left empty (fields: Comments)" "$tmp/nomemo.err" \
  || fail "NOMEMO.DB: stderr '$(cat "$tmp/nomemo.err")'"

"$bin" table info "$samples/CUSTOMER.DB" > "$tmp/info.txt"
for line in "format: Paradox 7.0" "code page: 1252" "records: 20" "block size: 2048" "fields: 10" \
            "  1. CustNo: autoinc(4)" "  9. Comments: memo(110)" " 10. DateEntered: date(4)" "key: CustNo"; do
  has_line "$tmp/info.txt" "$line"
done
"$bin" table info "$samples/date35.db" > "$tmp/info35.txt"
has_line "$tmp/info35.txt" "format: Paradox 3.5"
has_line "$tmp/info35.txt" "key: (none)"

# Errors: non-zero exit, one line on stderr.
check_error() {  # expected text, command...
  local want=$1; shift
  if "$@" > "$tmp/out" 2> "$tmp/err"; then fail "'$*' succeeded"; fi
  [ "$(wc -l < "$tmp/err")" -eq 1 ] || fail "'$*': stderr is not one line: $(cat "$tmp/err")"
  grep -qF -- "$want" "$tmp/err" || fail "'$*': stderr '$(cat "$tmp/err")' lacks '$want'"
}
printf 'Order No,Customer No\r\n1001,1221\r\n' > "$tmp/TEXT.DB"
check_error "table not found: $tmp/NOPE.DB" "$bin" table dump "$tmp/NOPE.DB"
: > "$tmp/EMPTY.DB"
check_error "TEXT.DB: neither a table of this engine nor a Paradox table" "$bin" table info "$tmp/TEXT.DB"
check_error "EMPTY.DB: empty file" "$bin" table dump "$tmp/EMPTY.DB"
head -c 3000 "$samples/ORDERS.DB" > "$tmp/CUT.DB"
check_error "damaged table: CUT.DB: the header counts 224 records but the file has room for 13" "$bin" table dump "$tmp/CUT.DB"
check_error "usage" "$bin" table
check_error "unknown verb 'frobnicate'" "$bin" frobnicate

# Verify and rebuild: a sound table verifies silently; a broken block chain is a finding; the rebuild
# keeps the readable records, counts the others and keeps the original bytes as the backup.
cp "$samples/ORDERS.DB" "$tmp/ORDERS.DB"
"$bin" table verify "$tmp/ORDERS.DB" > "$tmp/verify.txt" || fail "verify of a sound table: exit $?"
[ ! -s "$tmp/verify.txt" ] || fail "verify of a sound table printed: $(cat "$tmp/verify.txt")"
printf '\xc8\x00' | dd of="$tmp/ORDERS.DB" bs=1 seek=2048 conv=notrunc status=none   # first block's next: 200
cp "$tmp/ORDERS.DB" "$tmp/original.bin"
if "$bin" table verify "$tmp/ORDERS.DB" > "$tmp/verify.txt"; then fail "verify of a broken chain succeeded"; fi
grep -q "block 200 lies outside" "$tmp/verify.txt" || fail "verify findings: $(cat "$tmp/verify.txt")"
"$bin" table rebuild "$tmp/ORDERS.DB" > "$tmp/rebuild.txt" 2> "$tmp/rebuild.err" || fail "rebuild: $(cat "$tmp/rebuild.err")"
has_line "$tmp/rebuild.txt" "backup: $tmp/ORDERS.Backup.Db"
cmp -s "$tmp/original.bin" "$tmp/ORDERS.Backup.Db" || fail "the backup does not hold the original bytes"
kept=$(sed -n 's/^kept: //p' "$tmp/rebuild.txt")
lost=$(sed -n 's/^lost: //p' "$tmp/rebuild.txt")
[ "$kept" -gt 0 ] && [ $((kept + lost)) -eq 224 ] || fail "kept $kept + lost $lost is not 224"
for phase in header indexes data rebuild; do
  grep -qx "rebuild: $phase 100%" "$tmp/rebuild.err" || fail "no progress line for $phase: $(cat "$tmp/rebuild.err")"
done
"$bin" table verify "$tmp/ORDERS.DB" || fail "the rebuilt table does not verify"
"$bin" table info "$tmp/ORDERS.DB" > "$tmp/rebuilt.txt"
has_line "$tmp/rebuilt.txt" "records: $kept"
check_error "table file not found: $tmp/NOPE.DB" "$bin" table rebuild "$tmp/NOPE.DB"
check_error "its structure cannot be read" "$bin" table rebuild "$tmp/TEXT.DB"
echo "orvalis table: all checks passed"
