#include "reports/PdfExport.h"

#include <QFile>
#include <QPdfWriter>

#include "reports/ReportError.h"

namespace orv::reports {

void exportPdf(const ReportDocument& document, const QString& path)
{
    if (document.pageCount() <= 0)
        throw ReportError(QStringLiteral("%1: the report has no pages to export").arg(path));
    try {
        QPdfWriter writer(path);
        writer.setTitle(QStringLiteral("PDF document of ORV Report"));
        writer.setCreator(QStringLiteral("Orvalis Office"));
        writer.setResolution(600);
        writer.setPageLayout(document.pageLayout(0));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportFileError(QStringLiteral("cannot write the PDF file %1").arg(path));
        for (int i = 0; i < document.pageCount(); ++i) {
            if (i > 0) {
                writer.setPageLayout(document.pageLayout(i));
                writer.newPage();
            }
            const QRectF target(QPointF(0, 0), writer.pageLayout().fullRectPixels(writer.resolution()).size());
            document.paintPage(i, painter, target);
        }
        if (!painter.end())
            throw ReportFileError(QStringLiteral("cannot write the PDF file %1").arg(path));
    } catch (...) {
        QFile::remove(path);
        throw;
    }
}

}  // namespace orv::reports
