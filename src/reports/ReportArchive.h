// The vessel's report archive: the saved reports (".qrp") lying directly in the vessel folder, one
// type per name start ("Daily", "Voyage", "Trial"), listed newest name first; and where their
// exports and printouts without a printer are written (the vessel folder's "Export" folder).
#pragma once
#include <QString>
#include <QStringList>

namespace orv::reports {

inline const QString kReportPrintTitle = QStringLiteral("ORV Office Program - Report Printout");
inline const QString kPdfGeneratedInDirectory = QStringLiteral("PDF file generated in directory : ");
inline const QString kXlsGeneratedInDirectory = QStringLiteral("XLS file generated in directory : ");

enum class ExportFormat { Pdf, Excel };

// The list's mask for a report type: "Voyage" -> "Voyage*.qrp" (matched without regard to case).
QString reportFileMask(const QString& reportType);
// The report files of one type in `dir`, newest first: the ascending name order, reversed.
QStringList reportFilesNewestFirst(const QString& dir, const QString& reportType);
// Reverses the order of the list items.
void ReverseReportList(QStringList& items);

// `vesselDir` + "Export/" (`vesselDir` ends in "/").
QString exportFolder(const QString& vesselDir);
// The extension the export writes: "pdf" or "xlsx".
QString exportExtension(ExportFormat format);
// The name of an export of `fileName`: its last extension dropped, the format's put in its place
// ("Daily_2025-03-14 at 23.50.qrp" -> "Daily_2025-03-14 at 23.50.pdf").
QString exportFileName(const QString& fileName, ExportFormat format);

// Writes the saved report `reportPath` into the export folder of `vesselDir` under the report's
// own name with the format's extension, creating the folder with its parents when missing; an
// existing file of that name is replaced. Returns the path written. Throws ReportError (the
// report cannot be read, the file cannot be written).
QString exportArchivedReport(const QString& vesselDir, const QString& reportPath, ExportFormat format);

// Where a printout goes as a PDF file when the machine has no printer: the export folder, under
// the report's name with " (printout).pdf" in place of its extension (numbered by the print when
// taken).
QString printoutPdfPath(const QString& vesselDir, const QString& reportFileName);

}  // namespace orv::reports
