// Bottom axis ticks of the trend charts at exact calendar steps (a year, a month, days, hours or
// minutes) on date-time keys (day counts), labelled with a date-time pattern; multi-line labels
// put each blank-separated part on its own line.
#pragma once
#include <QPointer>
#include <qcustomplot.h>

#include "trends/PlotModel.h"

namespace orv::trends {

class CalendarTicker : public QCPAxisTicker {
public:
    CalendarTicker(const CalendarStep& step, const QString& pattern, bool multiLine);

    // The ticks within [from, to] (whole calendar steps, at most `maxTicks` of them: a range far
    // wider than the step takes a multiple of it).
    static QVector<double> calendarTicks(const CalendarStep& step, double from, double to, int maxTicks = 400);
    QString labelFor(double key) const;
    // The axis whose labels are drawn: while neighbouring labels would overlap at its width and
    // font, the step is taken twice as long (still whole calendar units).
    void setLabelAxis(QCPAxis* axis) { m_labelAxis = axis; }
    // The ticks within [from, to] whose labels, drawn with `font` on `pixelWidth` pixels, keep at
    // least a small gap between neighbours.
    QVector<double> spacedTicks(double from, double to, double pixelWidth, const QFont& font) const;

protected:
    double getTickStep(const QCPRange& range) override;
    int getSubTickCount(double tickStep) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;
    QVector<double> createTickVector(double tickStep, const QCPRange& range) override;

private:
    CalendarStep m_step;
    QString m_pattern;
    bool m_multiLine;
    QPointer<QCPAxis> m_labelAxis;
};

}  // namespace orv::trends
