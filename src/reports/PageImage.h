// One report page as a picture at a chosen resolution (white paper), and as a PNG file.
#pragma once
#include <QImage>
#include <QString>

#include "reports/ReportDocument.h"

namespace orv::reports {

constexpr double kDefaultImageDpi = 150;

// Throws ReportError for a page that does not exist or a picture too large to make.
QImage renderPageImage(const ReportDocument& document, int index, double dpi = kDefaultImageDpi);
// Throws ReportFileError when the file cannot be written.
void renderPagePng(const ReportDocument& document, int index, const QString& path, double dpi = kDefaultImageDpi);

}  // namespace orv::reports
