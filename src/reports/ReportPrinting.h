// Printing a report: every page onto a paged device (a printer, a PDF writer), each page with its
// own paper and orientation, drawn over the whole sheet as the report laid it out.
#pragma once
#include <QPagedPaintDevice>

#include "reports/ReportDocument.h"

namespace orv::reports {

// Paints all pages; the device's page layout follows each page. The caller has set up the device
// (document name, output) and, for a printer, full-page mode. Throws ReportError when a page
// cannot be read or the device cannot be painted on.
void printReport(const ReportDocument& document, QPagedPaintDevice& device);

}  // namespace orv::reports
