// A report as a PDF document: one PDF page per report page, each with the page's own paper and
// orientation, the texts kept as text (searchable, copyable).
#pragma once
#include <QString>

#include "reports/ReportDocument.h"

namespace orv::reports {

// Overwrites `path`. Throws ReportFileError when it cannot be written, ReportError when a page
// cannot be read (no file is left behind then).
void exportPdf(const ReportDocument& document, const QString& path);

}  // namespace orv::reports
