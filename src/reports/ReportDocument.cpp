#include "reports/ReportDocument.h"

namespace orv::reports {

QSizeF ReportDocument::pageMillimetres(int index) const
{
    const QSizeF s = pageSize(index).size(QPageSize::Millimeter);
    const bool landscape = orientation(index) == QPageLayout::Landscape;
    return (s.width() > s.height()) == landscape ? s : s.transposed();
}

QPageLayout ReportDocument::pageLayout(int index) const
{
    return QPageLayout(pageSize(index), orientation(index), QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace orv::reports
