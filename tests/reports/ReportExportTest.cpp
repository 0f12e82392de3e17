// The exports of a report: PDF pages with each page's own paper and searchable text (read back
// with pdfinfo and pdftotext), Excel cells placed by position (read back with openpyxl), PNG pages
// at a resolution; write failures and damaged pages give typed errors and leave no file.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>

#include "EmfBuilder.h"
#include "ReportFixtures.h"
#include "reports/PageImage.h"
#include "reports/PdfExport.h"
#include "reports/QrpDocument.h"
#include "reports/ReportError.h"
#include "reports/XlsxExport.h"

using namespace orv::reports;
using namespace orv::reports::test;

namespace {

// A page with one text at (60, 60) in 12 px Arial, drawn on `pixels` at 96 dpi.
QByteArray textPage(QSize pixels, const QString& text)
{
    EmfBuilder b(pixels);
    b.font(1, QStringLiteral("Arial"), -12).select(1).rec(18, {1});
    b.text(QPoint(60, 60), text);
    return b.finish();
}

std::unique_ptr<QrpDocument> mixedReport()
{
    QList<QByteArray> pages = splitPages(simulatorReport(1));
    pages.append(textPage(QSize(1056, 816), QStringLiteral("Letter landscape page")));
    pages.append(textPage(QSize(1587, 1123), QStringLiteral("A3 landscape page")));
    return std::make_unique<QrpDocument>(QrpFile::fromBytes(buildQrp(pages), QStringLiteral("mixed.qrp")));
}

}  // namespace

TEST(ReportExport, PdfKeepsEachPagesPaperAndItsText)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("mixed.pdf"));
    exportPdf(*mixedReport(), pdf);

    bool ok = false;
    const QString info = runProgram(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("3"), pdf}, &ok);
    ASSERT_TRUE(ok) << "pdfinfo (poppler-utils) failed";
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page +1 size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page +2 size:\\s+792 x 612 pts \\(letter\\)")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page +3 size:\\s+11(90|91)(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A3\\)")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("PDF document of ORV Report")));

    const auto pageText = [&](int page) {
        return runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                        QString::number(page), QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    };
    const QString first = pageText(1);
    EXPECT_TRUE(first.contains(QStringLiteral("DAILY PERFORMANCE REPORT"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Date: %1 23:50").arg(simulatorDay(0))));
    EXPECT_TRUE(first.contains(QRegularExpression(QStringLiteral("Ship speed \\(log\\) +\\d+\\.\\d\\d +kn"))));
    EXPECT_TRUE(first.contains(QStringLiteral("131.8 °C")) || first.contains(QStringLiteral("°C")));
    EXPECT_TRUE(pageText(2).contains(QStringLiteral("Letter landscape page")));
    EXPECT_TRUE(pageText(3).contains(QStringLiteral("A3 landscape page")));
}

TEST(ReportExport, XlsxPlacesTextsInRowsAndColumns)
{
    const QString python = pythonWithOpenpyxl();
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with openpyxl (python3-openpyxl) not found";
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("daily.xlsx"));
    const auto doc = std::make_unique<QrpDocument>(QrpFile::fromBytes(simulatorReport(2), QStringLiteral("d.qrp")));
    exportXlsx(*doc, xlsx);

    const QString script = QStringLiteral(
        "import json, sys, openpyxl\n"
        "wb = openpyxl.load_workbook(sys.argv[1])\n"
        "out = {}\n"
        "for ws in wb.worksheets:\n"
        "    out[ws.title] = [[c.row, c.column, c.value, bool(c.font and c.font.b)] for row in ws.iter_rows() for c in row if c.value is not None]\n"
        "print(json.dumps(out))\n");
    bool ok = false;
    const QString json = runProgram(python, {QStringLiteral("-c"), script, xlsx}, &ok);
    ASSERT_TRUE(ok);
    const QJsonObject sheets = QJsonDocument::fromJson(json.toUtf8()).object();
    ASSERT_EQ(sheets.keys(), QStringList({QStringLiteral("Page 1"), QStringLiteral("Page 2")}));
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        struct Cell {
            int row, column;
            bool bold;
        };
        QHash<QString, Cell> at;
        for (const QJsonValue& v : sheets.value(QStringLiteral("Page %1").arg(page + 1)).toArray()) {
            const QJsonArray c = v.toArray();
            at.insert(c[2].toString(), {c[0].toInt(), c[1].toInt(), c[3].toBool()});
        }
        ASSERT_TRUE(at.contains(QStringLiteral("DAILY PERFORMANCE REPORT")));
        EXPECT_TRUE(at.value(QStringLiteral("DAILY PERFORMANCE REPORT")).bold);
        EXPECT_EQ(at.value(QStringLiteral("DAILY PERFORMANCE REPORT")).column, 1);
        EXPECT_TRUE(at.contains(QStringLiteral("Date: %1 23:50").arg(simulatorDay(page))));
        // A label and its value share a row; the value stands right of it.
        const Cell vessel = at.value(QStringLiteral("Vessel:"));
        const Cell status = at.value(QStringLiteral("Status:"));
        const Cell atSea = at.value(QStringLiteral("At sea"), at.value(QStringLiteral("In port")));
        EXPECT_EQ(status.row, atSea.row);
        EXPECT_GT(atSea.column, status.column);
        EXPECT_EQ(vessel.column, status.column);
        EXPECT_GT(status.row, vessel.row);
        // Table rows: the parameter and its unit on one row, the units in one column.
        const Cell speed = at.value(QStringLiteral("Ship speed (log)"));
        const Cell shaft = at.value(QStringLiteral("Shaft speed"));
        EXPECT_EQ(at.value(QStringLiteral("rpm")).row, shaft.row);
        EXPECT_GT(at.value(QStringLiteral("rpm")).column, shaft.column);
        EXPECT_EQ(at.value(QStringLiteral("kNm")).column, at.value(QStringLiteral("rpm")).column);
        EXPECT_GT(shaft.row, speed.row);
        EXPECT_EQ(shaft.column, speed.column);
    }
}

TEST(ReportExport, PngPageAtAResolution)
{
    const auto doc = mixedReport();
    const QImage a4 = renderPageImage(*doc, 0);  // 150 dpi by default
    EXPECT_EQ(a4.size(), QSize(1240, 1754));
    EXPECT_EQ(a4.dotsPerMeterX(), 5906);
    const QImage a3 = renderPageImage(*doc, 2, 96);
    EXPECT_EQ(a3.size(), QSize(1587, 1123));
    EXPECT_THROW(renderPageImage(*doc, 3), ReportError);
    EXPECT_THROW(renderPageImage(*doc, -1), ReportError);

    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("page2.png"));
    renderPagePng(*doc, 1, png, 72);
    EXPECT_EQ(QImage(png).size(), QSize(792, 612));
}

TEST(ReportExport, FailuresAreTypedAndLeaveNoFile)
{
    const auto doc = mixedReport();
    for (const QString& path : {QStringLiteral("/nonexistent-dir/out.pdf"), QStringLiteral("/nonexistent-dir/out.xlsx"),
                                QStringLiteral("/nonexistent-dir/out.png")}) {
        SCOPED_TRACE(path.toStdString());
        try {
            if (path.endsWith(QLatin1String(".pdf")))
                exportPdf(*doc, path);
            else if (path.endsWith(QLatin1String(".xlsx")))
                exportXlsx(*doc, path);
            else
                renderPagePng(*doc, 0, path);
            ADD_FAILURE() << "no error";
        } catch (const ReportFileError& e) {
            EXPECT_TRUE(e.message().contains(path)) << e.what();
        }
    }
    // A page that cannot be decoded: the export fails and removes what it began.
    QList<QByteArray> pages = splitPages(simulatorReport(2));
    QByteArray bytes = buildQrp(pages, 128, true);
    const uint32_t page2 = qFromLittleEndian<uint32_t>(bytes.constData() + 132);
    qToLittleEndian<uint32_t>(qFromLittleEndian<uint32_t>(bytes.constData() + page2 + 8) + 5000, bytes.data() + page2 + 8);
    const auto damaged = std::make_unique<QrpDocument>(QrpFile::fromBytes(bytes, QStringLiteral("damaged.qrp")));
    QTemporaryDir dir;
    for (const QString& name : {QStringLiteral("out.pdf"), QStringLiteral("out.xlsx")}) {
        const QString path = dir.filePath(name);
        if (name.endsWith(QLatin1String(".pdf")))
            EXPECT_THROW(exportPdf(*damaged, path), DamagedReportError);
        else
            EXPECT_THROW(exportXlsx(*damaged, path), DamagedReportError);
        EXPECT_FALSE(QFile::exists(path)) << name.toStdString();
    }
}

TEST(ReportExport, CellLayoutFollowsAlignedEdges)
{
    const auto item = [](double left, double top, double width, const char* text) {
        TextItem t;
        t.text = QString::fromLatin1(text);
        t.bounds = QRectF(left, top, width, 14);
        t.position = t.bounds.topLeft();
        return t;
    };
    // A title as wide as two columns, a heading row, two rows with right-aligned numbers, and a
    // text 1 px lower than its neighbour (same row).
    const TextItems items = {
        item(10, 0, 190, "Title over two columns"), item(10, 20, 40, "Name"),  item(150, 20, 50, "Value"),
        item(10, 40, 60, "Alpha"),                   item(170, 40, 30, "1,5"), item(10, 60, 60, "Beta"),
        item(150, 61, 50, "1234,25"),                item(230, 60, 20, "kg"),
    };
    const SheetLayout layout = layoutCells(items);
    QHash<QString, QPair<int, int>> at;
    for (const SheetCell& c : layout.cells)
        at.insert(c.text, {c.row, c.column});
    ASSERT_EQ(at.size(), items.size());
    EXPECT_EQ(at.value("1,5").second, at.value("1234,25").second);   // right edges line up
    EXPECT_EQ(at.value("Value").second, at.value("1234,25").second);
    EXPECT_NE(at.value("Name").second, at.value("Value").second);    // the title does not join them
    EXPECT_EQ(at.value("Title over two columns").second, at.value("Name").second);
    EXPECT_EQ(at.value("Beta").first, at.value("1234,25").first);
    EXPECT_EQ(at.value("Beta").first, at.value("kg").first);
    EXPECT_GT(at.value("kg").second, at.value("1234,25").second);
    EXPECT_EQ(at.value("Title over two columns").first, 0);
    EXPECT_EQ(at.value("Beta").first, 3);
}
