#include "fleet/FleetExport.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <xlsxwriter.h>

#include "store/CsvDump.h"
#include "store/EngineError.h"

namespace orv::fleet {

namespace {

const QString kStaleColour = QStringLiteral("#f4cccc");

QString suffixOf(const QString& path) { return QFileInfo(path).suffix().toLower(); }

void writeText(const QString& path, const QString& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text.toUtf8()) < 0)
        throw OrvError(QStringLiteral("Cannot write %1.").arg(path));
}

void writePdf(const QList<FleetRow>& rows, int year, const QString& path)
{
    QPdfWriter pdf(path);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12)));
    pdf.setTitle(QStringLiteral("Fleet overview %1").arg(year));
    QTextDocument doc;
    doc.setHtml(fleetHtml(rows, year));
    doc.print(&pdf);
    if (!QFileInfo(path).isFile())
        throw OrvError(QStringLiteral("Cannot write %1.").arg(path));
}

void writeXlsx(const QList<FleetRow>& rows, int year, const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* workbook = workbook_new(file.constData());
    if (!workbook)
        throw OrvError(QStringLiteral("Cannot write %1.").arg(path));
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Fleet overview");
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format* stale = workbook_add_format(workbook);
    format_set_bg_color(stale, lxw_color_t(QString(kStaleColour).remove(0, 1).toUInt(nullptr, 16)));
    QHash<QChar, lxw_format*> ratingFormats;
    for (QChar r : QStringLiteral("ABCDE")) {
        lxw_format* f = workbook_add_format(workbook);
        format_set_bg_color(f, lxw_color_t(ratingColour(r).remove(0, 1).toUInt(nullptr, 16)));
        format_set_bold(f);
        ratingFormats.insert(r, f);
    }
    const QStringList titles = fleetColumnTitles(year);
    for (int c = 0; c < titles.size(); ++c) {
        worksheet_write_string(sheet, 0, lxw_col_t(c), titles[c].toUtf8().constData(), bold);
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), c == 0 ? 24 : 16, nullptr);
    }
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList cells = fleetRowTexts(rows[i]);
        for (int c = 0; c < cells.size(); ++c) {
            lxw_format* f = c == 0 && rows[i].stale ? stale : nullptr;
            if (c == kRatingColumn && rows[i].hasCii)
                f = ratingFormats.value(rows[i].rating);
            if (c == kForecastRatingColumn && rows[i].hasCii)
                f = ratingFormats.value(rows[i].forecastRating);
            worksheet_write_string(sheet, lxw_row_t(i + 1), lxw_col_t(c), cells[c].toUtf8().constData(), f);
        }
    }
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR) {
        QFile::remove(path);
        throw OrvError(QStringLiteral("Cannot write %1: %2").arg(path, QString::fromUtf8(lxw_strerror(error))));
    }
}

}  // namespace

QString fleetCsv(const QList<FleetRow>& rows, int year)
{
    QString out = store::csvLine(fleetColumnTitles(year));
    for (const FleetRow& r : rows)
        out += store::csvLine(fleetRowTexts(r));
    return out;
}

QString fleetHtml(const QList<FleetRow>& rows, int year)
{
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>Fleet overview %1</title></head><body>"
                                  "<h2>Fleet overview %1</h2><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><tr>")
                       .arg(year);
    for (const QString& t : fleetColumnTitles(year))
        html += QStringLiteral("<th>%1</th>").arg(t.toHtmlEscaped());
    html += QStringLiteral("</tr>");
    for (const FleetRow& r : rows) {
        html += QStringLiteral("<tr>");
        const QStringList cells = fleetRowTexts(r);
        for (int c = 0; c < cells.size(); ++c) {
            QString colour;
            if (c == 0 && r.stale)
                colour = kStaleColour;
            if (c == kRatingColumn && r.hasCii)
                colour = ratingColour(r.rating);
            if (c == kForecastRatingColumn && r.hasCii)
                colour = ratingColour(r.forecastRating);
            html += colour.isEmpty() ? QStringLiteral("<td>%1</td>").arg(cells[c].toHtmlEscaped())
                                     : QStringLiteral("<td bgcolor=\"%1\">%2</td>").arg(colour, cells[c].toHtmlEscaped());
        }
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table></body></html>\n");
}

bool fleetExportSuffixKnown(const QString& path)
{
    return QStringList{QStringLiteral("csv"), QStringLiteral("html"), QStringLiteral("pdf"), QStringLiteral("xlsx")}
        .contains(suffixOf(path));
}

void writeFleetOverview(const QList<FleetRow>& rows, int year, const QString& path)
{
    const QString suffix = suffixOf(path);
    if (suffix == QLatin1String("csv"))
        writeText(path, fleetCsv(rows, year));
    else if (suffix == QLatin1String("html"))
        writeText(path, fleetHtml(rows, year));
    else if (suffix == QLatin1String("pdf"))
        writePdf(rows, year, path);
    else if (suffix == QLatin1String("xlsx"))
        writeXlsx(rows, year, path);
    else
        throw OrvError(QStringLiteral("The fleet overview is written as .csv, .html, .pdf or .xlsx, not as %1.").arg(path));
}

}  // namespace orv::fleet
