#include "reports/ui/ReportPrint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

#include "base/Finally.h"
#include "reports/ReportArchive.h"
#include "reports/ReportPrinting.h"

namespace orv::reports {

bool printerAvailable(const QPrinter& printer)
{
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    return toFile || !printer.printerName().isEmpty() || !QPrinterInfo::defaultPrinter().isNull();
}

QString printOnCurrentPrinter(const ReportDocument& document, QPrinter& printer, const QString& title,
                              const QString& fallbackPdf)
{
    if (printerAvailable(printer)) {
        // The report's pages carry their own margins: they cover the whole sheet.
        const bool fullPage = printer.fullPage();
        const QString docName = printer.docName();
        Finally restore([&] {
            printer.setFullPage(fullPage);
            printer.setDocName(docName);
        });
        printer.setFullPage(true);
        printer.setDocName(title);
        printReport(document, printer);
        return QString();
    }
    QDir().mkpath(QFileInfo(fallbackPdf).absolutePath());
    try {
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(fallbackPdf);
        pdf.setDocName(title);
        pdf.setCreator(QStringLiteral("Orvalis Office"));
        pdf.setFullPage(true);
        printReport(document, pdf);
    } catch (...) {
        QFile::remove(fallbackPdf);
        throw;
    }
    return fallbackPdf;
}

}  // namespace orv::reports
