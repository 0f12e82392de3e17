// Printing a report on the program's current printer, all pages, under a print title: onto paper,
// into a free file beside the one chosen with "Print to File", or without a printer into a PDF file
// (base/ui/PrintOutput); the caller tells the user where it went (tellWherePrinted) once the
// hourglass is gone.
#pragma once
#include <QString>

#include "base/ui/PrintOutput.h"
#include "reports/ReportDocument.h"

class QPrinter;

namespace orv::reports {

// Prints every page of `document` on `printer` (nullptr: none) titled `title`, the pages covering
// the whole sheet (they carry their own margins); without a printer into `fallbackPdf` or the next
// free name beside it. Throws ReportError when a page cannot be read or nothing can be printed; a
// file begun is removed.
PrintedTo printReportOnCurrentPrinter(const ReportDocument& document, QPrinter* printer, const QString& title,
                                      const QString& fallbackPdf);

}  // namespace orv::reports
