// The trend chart: draws a PlotModel with QCustomPlot. One axis rect per band, stacked with the
// band heights and gaps of the model, each with its value axis on the right; a shared date-time
// axis at the bottom with calendar steps; separators in the button face colour; title and back
// colour; no legend, no zoom or pan; adaptive sampling for large series. Moving the mouse over a
// band shows the time and value under it in that band.
#pragma once
#include <QImage>
#include <qcustomplot.h>

#include "trends/PlotModel.h"

class QPainter;

namespace orv::trends {

class TrendChart : public QCustomPlot {
    Q_OBJECT
public:
    explicit TrendChart(QWidget* parent = nullptr);

    // Replaces whatever the chart showed by the model's plot.
    void showModel(const PlotModel& model);
    const PlotModel& model() const { return m_model; }

    int bandCount() const { return int(m_bands.size()); }
    QCPAxisRect* bandRect(int band) const;
    QCPAxis* valueAxis(int band) const;
    QCPAxis* timeAxis(int band) const;  // the band's own (hidden) time axis, for its grid
    QCPAxis* sharedTimeAxis() const;    // the labelled time axis under the bands
    QCPGraph* dataGraph(int band) const;
    QCPGraph* meanGraph(int band) const;  // nullptr without smoothing
    QCPTextElement* titleElement() const { return m_title; }

    // Time and value under a point of the widget, in the band that holds it.
    struct Readout {
        int band = -1;  // -1: not over a band
        double time = 0;
        double value = 0;
        QString text;   // "dd.mm.yyyy hh:nn:ss   value"
    };
    Readout readoutAt(const QPointF& pos) const;
    // The read-out shown at the moment (empty when the mouse is over no band).
    QString shownReadout() const;

signals:
    void readoutChanged(const QString& text);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Band {
        QCPAxisRect* rect = nullptr;
        QCPGraph* data = nullptr;
        QCPGraph* mean = nullptr;
        QCPItemText* readout = nullptr;
    };
    void showReadout(const Readout& r);

    PlotModel m_model;
    QList<Band> m_bands;
    QCPTextElement* m_title = nullptr;
    QCPAxisRect* m_timeRow = nullptr;
};

// The model drawn offscreen into an image of the given size.
QImage renderPlotImage(const PlotModel& model, const QSize& size);
// The model drawn into a PNG file; false when the file cannot be written.
bool savePlotPng(const PlotModel& model, const QString& path, int width, int height);
// The model drawn onto any painter (printer page, PDF, widget) into `target`, as vectors.
void paintPlot(const PlotModel& model, QPainter& painter, const QRectF& target);

}  // namespace orv::trends
