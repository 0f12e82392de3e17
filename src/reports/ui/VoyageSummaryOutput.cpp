#include "reports/ui/VoyageSummaryOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>

#include "base/Prompts.h"
#include "reports/PdfExport.h"
#include "reports/VoyageReport.h"
#include "reports/XlsxExport.h"
#include "store/DM_System.h"

namespace orv {

namespace {

QString withSuffix(const QString& path, const QString& suffix)
{
    const QFileInfo fi(path);
    if (fi.suffix().compare(suffix, Qt::CaseInsensitive) == 0)
        return path;
    // The writer replaces any extension by its own.
    const QString base = fi.suffix().isEmpty() ? path : fi.path() + QLatin1Char('/') + fi.completeBaseName();
    return base + QLatin1Char('.') + suffix;
}

}  // namespace

QString chooseVoyageExportFile(store::DM_System& dm, ExportKind kind)
{
    const QString folder = dm.state().VesselDatabaseDir + QStringLiteral("Export");
    QDir().mkpath(folder);
    QDir::setCurrent(folder);
    const bool pdf = kind == ExportKind::Pdf;
    const QString chosen = Prompts::instance().saveFile(
        pdf ? QStringLiteral("Create PDF") : QStringLiteral("Create Excel"), folder,
        pdf ? QStringLiteral("Adobe PDF files (*.pdf)") : QStringLiteral("Microsoft Excel files (*.xlsx)"),
        QStringLiteral("VoyageSummary"));
    if (chosen.isEmpty())
        return QString();
    return withSuffix(QFileInfo(chosen).absoluteFilePath(), pdf ? QStringLiteral("pdf") : QStringLiteral("xlsx"));
}

void writeVoyageExport(const reports::ReportDocument& document, const QString& path, ExportKind kind)
{
    if (kind == ExportKind::Pdf)
        reports::exportPdf(document, path);
    else
        reports::exportXlsx(document, path);
}

bool printVoyageReport(const reports::ReportDocument& document, const PrinterProvider& printer)
{
    if (QPagedPaintDevice* device = printer ? printer() : nullptr) {
        reports::printReport(document, *device);
        return true;
    }
    const QString path = Prompts::instance().saveFile(QStringLiteral("Print to PDF file"), QDir::currentPath(),
                                                      QStringLiteral("Adobe PDF files (*.pdf)"), QStringLiteral("VoyageSummary.pdf"));
    if (path.isEmpty())
        return false;
    QPdfWriter writer(withSuffix(path, QStringLiteral("pdf")));
    writer.setResolution(300);
    reports::printReport(document, writer);
    return true;
}

}  // namespace orv
