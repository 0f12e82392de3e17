// The page model every report is shown, printed and exported through: the pages' count, paper
// and orientation, each page painted onto any QPainter (preview, printer, PDF, image) and the
// page's text items with their positions (for the Excel export).
#pragma once
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QRectF>

#include "reports/TextItem.h"

namespace orv::reports {

class ReportDocument {
public:
    virtual ~ReportDocument() = default;

    virtual int pageCount() const = 0;
    // The page's paper (a standard size where one fits) and how it lies.
    virtual QPageSize pageSize(int index) const = 0;
    virtual QPageLayout::Orientation orientation(int index) const = 0;
    // The page's own pixel grid, in which text item positions are given.
    virtual QSizeF pagePixels(int index) const = 0;
    // Paints the page scaled into `target` (painter coordinates). Throws ReportError when the
    // page cannot be read.
    virtual void paintPage(int index, QPainter& painter, const QRectF& target) const = 0;
    virtual TextItems textItems(int index) const = 0;

    // Width and height in millimetres as the page lies.
    QSizeF pageMillimetres(int index) const;
    QPageLayout pageLayout(int index) const;
};

}  // namespace orv::reports
