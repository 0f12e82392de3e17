#include "reports/ui/ReportPrint.h"

#include <QPrinter>

#include "reports/ReportPrinting.h"

namespace orv::reports {

PrintedTo printReportOnCurrentPrinter(const ReportDocument& document, QPrinter* printer, const QString& title,
                                      const QString& fallbackPdf)
{
    return printOnCurrentPrinter(printer, title, fallbackPdf, [&](QPrinter& p) {
        p.setFullPage(true);
        printReport(document, p);
    });
}

}  // namespace orv::reports
