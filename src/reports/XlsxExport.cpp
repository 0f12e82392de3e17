#include "reports/XlsxExport.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>
#include <xlsxwriter.h>

#include "reports/ReportError.h"

namespace orv::reports {

namespace {

constexpr double kAlignTolerance = 2;     // page pixels between edges that still line up
constexpr double kPixelsPerCharacter = 7;  // Excel's column width unit at 96 dpi

QString cellText(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s)
        if (c.unicode() >= 0x20 || c == QLatin1Char('\t'))
            out += c;
    return out.left(32767);
}

}  // namespace

SheetLayout layoutCells(const TextItems& items)
{
    SheetLayout layout;
    if (items.isEmpty())
        return layout;

    // Rows: texts sorted by the middle of their line box; a text joins the current row while its
    // middle lies within half a line of the row's first text.
    QList<int> order(items.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return items[a].bounds.center().y() < items[b].bounds.center().y(); });
    QList<int> rowOf(items.size());
    int row = -1;
    double rowMiddle = 0, rowHalf = 0;
    for (const int i : order) {
        const double middle = items[i].bounds.center().y();
        if (row < 0 || middle - rowMiddle > rowHalf) {
            ++row;
            rowMiddle = middle;
            rowHalf = std::max(2.0, items[i].bounds.height() / 2);
        }
        rowOf[i] = row;
    }

    // Columns: texts in different rows share a column when their left edges or their right edges
    // line up (left-aligned labels, right-aligned numbers); the columns are ordered by their
    // leftmost edge.
    const int n = int(items.size());
    QList<int> parent(n);
    for (int i = 0; i < n; ++i)
        parent[i] = i;
    QList<QSet<int>> rowsOf(n);  // per group root: the rows its texts stand in
    for (int i = 0; i < n; ++i)
        rowsOf[i].insert(rowOf[i]);
    const std::function<int(int)> root = [&](int i) { return parent[i] == i ? i : parent[i] = root(parent[i]); };
    // Two groups never merge when they hold texts of one row: those are different columns.
    const auto joinAligned = [&](auto edge) {
        QList<int> byEdge = order;
        std::sort(byEdge.begin(), byEdge.end(), [&](int a, int b) { return edge(a) < edge(b); });
        for (int k = 1; k < byEdge.size(); ++k) {
            const int a = root(byEdge[k - 1]), b = root(byEdge[k]);
            if (a == b || edge(byEdge[k]) - edge(byEdge[k - 1]) > kAlignTolerance || rowsOf[a].intersects(rowsOf[b]))
                continue;
            parent[a] = b;
            rowsOf[b].unite(rowsOf[a]);
            rowsOf[a].clear();
        }
    };
    joinAligned([&](int i) { return items[i].bounds.left(); });
    joinAligned([&](int i) { return items[i].bounds.right(); });
    QMap<int, double> groupLeft;  // group -> leftmost edge
    for (int i = 0; i < n; ++i) {
        const int g = root(i);
        groupLeft[g] = groupLeft.contains(g) ? std::min(groupLeft[g], items[i].bounds.left()) : items[i].bounds.left();
    }
    QList<QPair<double, int>> groups;
    for (auto it = groupLeft.cbegin(); it != groupLeft.cend(); ++it)
        groups.append({it.value(), it.key()});
    std::sort(groups.begin(), groups.end());
    QHash<int, int> columnOfGroup;
    QList<double> columnStarts;
    for (const auto& [left, g] : groups) {
        columnOfGroup.insert(g, int(columnStarts.size()));
        columnStarts.append(left);
    }
    const auto columnOfItem = [&](int i) { return columnOfGroup.value(root(i)); };

    QMap<QPair<int, int>, SheetCell> cells;
    QList<double> widest(columnStarts.size(), 0);
    for (int i = 0; i < items.size(); ++i) {
        const TextItem& t = items[i];
        const int column = columnOfItem(i);
        widest[column] = std::max(widest[column], t.bounds.width());
        SheetCell& cell = cells[{rowOf[i], column}];
        cell.row = rowOf[i];
        cell.column = column;
        cell.text = cell.text.isEmpty() ? t.text : cell.text + QLatin1Char(' ') + t.text;
        cell.bold = cell.bold || t.bold;
    }
    layout.cells = cells.values();
    for (int c = 0; c < columnStarts.size(); ++c)
        layout.columnWidths.append(std::max(c + 1 < columnStarts.size() ? columnStarts[c + 1] - columnStarts[c] : 0.0, widest[c]));
    return layout;
}

void exportXlsx(const ReportDocument& document, const QString& path)
{
    if (document.pageCount() <= 0)
        throw ReportError(QStringLiteral("%1: the report has no pages to export").arg(path));
    // Read every page first: a damaged page leaves no half-written workbook behind.
    QList<SheetLayout> sheets;
    for (int i = 0; i < document.pageCount(); ++i)
        sheets.append(layoutCells(document.textItems(i)));

    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* workbook = workbook_new(file.constData());
    if (!workbook)
        throw ReportFileError(QStringLiteral("cannot write the Excel file %1").arg(path));
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    for (int i = 0; i < sheets.size(); ++i) {
        const QByteArray name = QStringLiteral("Page %1").arg(i + 1).toUtf8();
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, name.constData());
        if (!sheet)
            continue;
        const SheetLayout& layout = sheets[i];
        for (int c = 0; c < layout.columnWidths.size(); ++c)
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c),
                                 std::clamp(layout.columnWidths[c] / kPixelsPerCharacter, 1.0, 255.0), nullptr);
        for (const SheetCell& cell : layout.cells) {
            const QByteArray text = cellText(cell.text).toUtf8();
            if (cell.row < LXW_ROW_MAX && cell.column < LXW_COL_MAX)
                worksheet_write_string(sheet, lxw_row_t(cell.row), lxw_col_t(cell.column), text.constData(),
                                       cell.bold ? bold : nullptr);
        }
    }
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR) {
        QFile::remove(path);
        throw ReportFileError(QStringLiteral("cannot write the Excel file %1: %2").arg(path, QString::fromUtf8(lxw_strerror(error))));
    }
}

}  // namespace orv::reports
