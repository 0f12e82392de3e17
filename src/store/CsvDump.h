// CSV text of table records (RFC 4180, UTF-8), as `orvalis table dump` writes it: dates
// yyyy-mm-dd, times hh:mm:ss.zzz, date-times yyyy-mm-ddThh:mm:ss.zzz, numbers in the shortest
// form that reads back exactly, Booleans true/false, NULL as an empty cell, memos as text,
// binary values as "<N bytes>".
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "store/FieldDef.h"

class QIODevice;

namespace orv::store {

// Shortest decimal text that reads back as the same double ("0.1", "7320", "1e+300").
QString shortestNumberText(double v);
// Text of one value of a field of type `type`; empty for NULL.
QString csvValueText(const QVariant& value, FieldType type);
// The cell quoted when it holds a comma, a double quote, CR or LF (quotes doubled).
QString csvQuote(const QString& cell);
// One CSV line (cells quoted as needed) ending in CRLF.
QString csvLine(const QStringList& cells);

// Writes the header row of field names, then one row per record returned by `next`, to `out`
// in UTF-8. Returns the number of records written.
qint64 writeCsv(QIODevice& out, const FieldDefs& fields, const std::function<bool(Record&)>& next);

}  // namespace orv::store
