#include "trends/PlotReadout.h"

#include <algorithm>
#include <cmath>

#include "trends/LoggingHistory.h"
#include "trends/LongTrend.h"

namespace orv::trends {

namespace {

// Four significant digits, no exponent, no trailing zeros.
QString significant(double v)
{
    const double a = std::abs(v);
    const int whole = a >= 1 ? int(std::floor(std::log10(a))) + 1 : 1;
    QString text = QString::number(v, 'f', std::clamp(4 - whole, 0, 3));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

}  // namespace

int nearestIndex(const QVector<double>& times, double t)
{
    if (times.isEmpty())
        return -1;
    const int after = int(std::lower_bound(times.begin(), times.end(), t) - times.begin());
    if (after == 0)
        return 0;
    if (after == times.size())
        return after - 1;
    return t - times[after - 1] <= times[after] - t ? after - 1 : after;
}

QString readoutTimePattern(PlotKind kind)
{
    return kind == PlotKind::LongTrend ? kLongTrendPeriodPattern : kLoggingHistoryPeriodPattern;
}

QString readoutValue(const PlotBand& band, double value)
{
    if (std::isnan(value))
        return QStringLiteral("no value");
    QString text = significant(value);
    if (band.maximum > band.minimum) {
        if (value >= band.maximum)
            text.prepend(QStringLiteral("≥ "));
        else if (value <= band.minimum)
            text.prepend(QStringLiteral("≤ "));
    }
    return band.unit.isEmpty() ? text : text + QLatin1Char(' ') + band.unit;
}

std::optional<PlotReadout> plotReadout(const PlotModel& model, int band, double t)
{
    if (band < 0 || band >= model.bands.size())
        return std::nullopt;
    // The hovered band's records, or the first other band's that has any.
    const PlotSeries* source = &model.bands[band].data;
    for (int i = 0; source->x.isEmpty() && i < model.bands.size(); ++i)
        source = &model.bands[i].data;
    const int at = nearestIndex(source->x, t);
    if (at < 0)
        return std::nullopt;
    PlotReadout r;
    r.time = source->x[at];
    r.timeText = FormatDateTime(readoutTimePattern(model.kind), r.time);
    for (const PlotBand& b : model.bands) {
        const int i = nearestIndex(b.data.x, r.time);
        const bool same = i >= 0 && compareToMillisecond(b.data.x[i], r.time) == 0;
        r.values << (same ? readoutValue(b, b.data.y[i]) : QStringLiteral("no value"));
    }
    return r;
}

}  // namespace orv::trends
