#include "trends/PlotSupport.h"

#include "store/EngineError.h"
#include "store/FileNames.h"
#include "store/Schemas.h"
#include "trends/ColourText.h"

namespace orv::trends {

store::Table& openedTable(store::DM_System& dm, store::Table& table)
{
    if (!table.active())
        dm.OpenTableWithRepair(table);
    return table;
}

bool trendTableHasRecords(store::DM_System& dm, store::Table& table)
{
    const QString file = dm.state().VesselDatabaseDir + store::tableSchemaOf(table.objectName()).fileName;
    if (dm.state().VesselDatabaseDir.isEmpty() || !fileExistsNoCase(file))
        return false;
    openedTable(dm, table);
    return table.RecordCount() > 0;
}

PeriodFilter::PeriodFilter(store::Table& table, const QString& text) : m_table(table)
{
    m_table.setFiltered(false);
    m_table.setFilter(text);
    try {
        m_table.setFiltered(true);
    } catch (...) {
        m_table.setFilter(QString());
        throw;
    }
}

PeriodFilter::~PeriodFilter()
{
    try {
        m_table.setFiltered(false);
        m_table.setFilter(QString());
    } catch (...) {
        // Removing a filter does not fail; a closed table keeps nothing to remove.
    }
}

QList<SettingsSlot> occupiedSlots(const store::Table& settings)
{
    QList<SettingsSlot> out;
    if (settings.isEmpty())
        return out;
    for (int n = 0; n < store::MaxPlotVariables; ++n) {
        const QString name = settings.asString(store::slotField(n));
        if (name.isEmpty())
            continue;
        out.append({n, name, settings.asFloat(store::slotMinField(n)), settings.asFloat(store::slotMaxField(n))});
    }
    return out;
}

void readSlotColours(const store::Table& settings, std::array<uint32_t, store::MaxPlotVariables>& colours)
{
    for (int n = 0; n < store::MaxPlotVariables; ++n) {
        const QString text = settings.asString(store::slotColorField(n));
        if (!text.isEmpty())
            colours[size_t(n)] = textToColour(text);
    }
}

QString scaleProblem(const QString& name, double minimum, double maximum)
{
    if (minimum > maximum)
        return QStringLiteral("The scale of \"%1\" cannot be drawn: its minimum %2 lies above its maximum %3.")
            .arg(name)
            .arg(minimum)
            .arg(maximum);
    if (minimum == maximum)
        return QStringLiteral("The scale of \"%1\" cannot be drawn: its minimum %2 equals its maximum.")
            .arg(name)
            .arg(minimum);
    return QString();
}

void checkScale(const QString& name, double minimum, double maximum)
{
    const QString problem = scaleProblem(name, minimum, maximum);
    if (!problem.isEmpty())
        throw OrvError(problem);
}

}  // namespace orv::trends
