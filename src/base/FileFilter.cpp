#include "base/FileFilter.h"

#include <QRegularExpression>
#include <QStringList>

namespace orv {

QString toQtFileFilter(const QString& filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    static const QRegularExpression trailingParens(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList entries;
    for (int i = 0; i < parts.size(); i += 2) {
        QString name = parts.at(i).trimmed();
        const QString mask = i + 1 < parts.size() ? parts.at(i + 1).trimmed() : QStringLiteral("*");
        const QString masks = mask.split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        name.remove(trailingParens);
        if (name.isEmpty())
            name = masks;
        entries << name + QStringLiteral(" (") + masks + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

}  // namespace orv
