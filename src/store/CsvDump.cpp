#include "store/CsvDump.h"

#include <QIODevice>
#include <charconv>
#include <cmath>

#include "store/DateTime.h"

namespace orv::store {

namespace {

QString dateText(double v)
{
    int y, m, d;
    DecodeDate(v, y, m, d);
    return QStringLiteral("%1-%2-%3")
        .arg(y, 4, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'));
}

QString timeText(double v)
{
    int h, n, s, ms;
    DecodeTime(v, h, n, s, ms);
    return QStringLiteral("%1:%2:%3.%4")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(n, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'))
        .arg(ms, 3, 10, QLatin1Char('0'));
}

}  // namespace

QString shortestNumberText(double v)
{
    if (std::isnan(v))
        return QStringLiteral("nan");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, r.ptr - buf);
}

QString csvValueText(const QVariant& value, FieldType type)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::FmtMemo:
        return value.toString();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QString::number(value.toLongLong());
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        return shortestNumberText(value.toDouble());
    case FieldType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case FieldType::Date:
        return dateText(value.toDouble());
    case FieldType::Time:
        return timeText(value.toDouble());
    case FieldType::DateTime: {
        const double v = value.toDouble();
        return dateText(v) + QLatin1Char('T') + timeText(v);
    }
    case FieldType::Blob:
    case FieldType::Graphic:
    case FieldType::Bytes:
        return QStringLiteral("<%1 bytes>").arg(value.toByteArray().size());
    }
    return value.toString();
}

QString csvQuote(const QString& cell)
{
    bool needs = false;
    for (const QChar c : cell)
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            needs = true;
            break;
        }
    if (!needs)
        return cell;
    QString q = cell;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString csvLine(const QStringList& cells)
{
    QString line;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i)
            line += QLatin1Char(',');
        line += csvQuote(cells[i]);
    }
    line += QLatin1String("\r\n");
    return line;
}

qint64 writeCsv(QIODevice& out, const FieldDefs& fields, const std::function<bool(Record&)>& next)
{
    QStringList cells;
    for (const FieldDef& f : fields)
        cells << f.name;
    out.write(csvLine(cells).toUtf8());
    Record rec;
    qint64 count = 0;
    QByteArray chunk;
    while (next(rec)) {
        cells.clear();
        for (qsizetype i = 0; i < fields.size(); ++i)
            cells << csvValueText(i < rec.size() ? rec[i] : QVariant(), fields[i].type);
        chunk += csvLine(cells).toUtf8();
        if (chunk.size() > (1 << 16)) {
            out.write(chunk);
            chunk.clear();
        }
        ++count;
    }
    out.write(chunk);
    return count;
}

}  // namespace orv::store
