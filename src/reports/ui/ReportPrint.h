// Printing a report on the program's current printer, all pages, under a print title; when the
// machine has no printer, the pages go into a PDF file instead, and the caller says where
// (kNoPrinterPrefix and the path, once the hourglass is gone).
#pragma once
#include <QString>

#include "reports/ReportDocument.h"

class QPrinter;

namespace orv::reports {

// Whether `printer` leads anywhere: a printer of the machine, or a file chosen for it.
bool printerAvailable(const QPrinter& printer);

// Prints every page of `document` on `printer` titled `title`; without a printer writes them into
// `fallbackPdf` (its folder created when missing). Returns the PDF file written, or "" when
// printed. Throws ReportError when a page cannot be read or nothing can be printed; a PDF file begun is removed.
QString printOnCurrentPrinter(const ReportDocument& document, QPrinter& printer, const QString& title,
                              const QString& fallbackPdf);

}  // namespace orv::reports
