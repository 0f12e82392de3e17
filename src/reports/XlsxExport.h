// A report as an Excel workbook: one worksheet per page ("Page 1", "Page 2", ...), the page's text
// items placed in cells by position: texts whose lines overlap share a row, texts starting at the
// same left edge or the same right edge (in different rows) share a column, so the report's tables
// come out as rows and columns of cells.
#pragma once
#include <QList>
#include <QString>

#include "reports/ReportDocument.h"

namespace orv::reports {

struct SheetCell {
    int row = 0;
    int column = 0;
    QString text;
    bool bold = false;
};
struct SheetLayout {
    QList<SheetCell> cells;
    QList<double> columnWidths;  // in page pixels
};

// The cells of one page (rows and columns from 0).
SheetLayout layoutCells(const TextItems& items);

// Overwrites `path`. Throws ReportFileError when the workbook cannot be written.
void exportXlsx(const ReportDocument& document, const QString& path);

}  // namespace orv::reports
