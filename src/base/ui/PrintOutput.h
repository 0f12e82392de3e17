// Where a print goes, for every print of the program (reports, the voyage summary, trend
// snapshots). The current printer prints onto paper, or, when "Print to File" was chosen for it,
// into a file; without any printer the pages go into a PDF file the caller names. A print into a
// file never replaces an earlier file: it takes the next free name ("name (2).pdf", ...), and the
// caller tells the user where it went (tellWherePrinted).
#pragma once
#include <QString>
#include <functional>

class QPrinter;

namespace orv {

// Whether `printer` leads anywhere: a file chosen for it, a printer chosen for it, or a default
// printer of the machine.
bool printerAvailable(const QPrinter& printer);
// `path` when no file of that name exists, else the first free "<base> (2).<ext>", "<base> (3).<ext>", ...
QString unusedFileName(const QString& path);

struct PrintedTo {
    enum Kind { Paper, File, NoPrinter };
    Kind kind = Paper;
    QString file;  // the file written (File, NoPrinter)
};

// Runs `print` on the printer the pages go to: `printer` (nullptr: none) onto paper, or into a free
// file beside the one chosen for it; without a printer a PDF printer for a free name beside
// `fallbackPdf`, whose folder is created. The document is titled `title`; the settings of
// `printer` are as before afterwards. An error of `print` goes to the caller, and a file it began
// is removed.
PrintedTo printOnCurrentPrinter(QPrinter* printer, const QString& title, const QString& fallbackPdf,
                                const std::function<void(QPrinter&)>& print);

// Tells the user where a print of a `what` ("report", "snapshot") went, in an information box:
// "The report was printed to the file <path>" into a file, "No printer is installed. The report
// was saved as <path>" without a printer; nothing onto paper.
void tellWherePrinted(const PrintedTo& printed, const QString& what);

}  // namespace orv
