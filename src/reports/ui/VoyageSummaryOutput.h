// What both voyage summary views do with a prepared report: print it, or export it to a PDF or
// Excel file chosen in a save dialog that starts in the vessel's export folder.
#pragma once
#include <QString>
#include <functional>

class QPagedPaintDevice;

namespace orv::store {
class DM_System;
}
namespace orv::reports {
class ReportDocument;
}

namespace orv {

// The printer chosen for the program, or nullptr when there is none (the report is then printed
// into a PDF file chosen by the user).
using PrinterProvider = std::function<QPagedPaintDevice*()>;

enum class ExportKind { Pdf, Excel };

// Creates VesselDatabaseDir + "Export" when missing, makes it the current directory and runs the
// save dialog there. Returns the chosen path with the writer's own extension, empty when cancelled.
QString chooseVoyageExportFile(store::DM_System& dm, ExportKind kind);
void writeVoyageExport(const reports::ReportDocument& document, const QString& path, ExportKind kind);
// Prints onto the provider's printer; without one, into a PDF file chosen by the user. Returns
// false when that choice was cancelled.
bool printVoyageReport(const reports::ReportDocument& document, const PrinterProvider& printer);

}  // namespace orv
