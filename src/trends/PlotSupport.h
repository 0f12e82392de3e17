// Pieces the two plots and the two setup dialogs share: opening a table on first use, the period
// filter that is removed on every way out, and the occupied slots of a plot settings row.
#pragma once
#include <QList>
#include <QString>
#include <array>
#include <cstdint>

#include "store/DM_System.h"
#include "store/Schemas.h"
#include "store/Table.h"

namespace orv::trends {

// Opens the table through the data module (with repair) when it is not open yet.
store::Table& openedTable(store::DM_System& dm, store::Table& table);

// The vessel folder holds the table's file and the table, opened with repair, holds a record.
bool trendTableHasRecords(store::DM_System& dm, store::Table& table);

// Puts a filter on a table for the guard's life; the filter is removed on every way out.
class PeriodFilter {
public:
    PeriodFilter(store::Table& table, const QString& text);
    ~PeriodFilter();
    PeriodFilter(const PeriodFilter&) = delete;
    PeriodFilter& operator=(const PeriodFilter&) = delete;

private:
    store::Table& m_table;
};

// An occupied slot of a plot settings row.
struct SettingsSlot {
    int slot = 0;
    QString name;
    double minimum = 0;
    double maximum = 0;
};
// The slots with a non-empty variable name, in slot order, read from the row the table stands on.
QList<SettingsSlot> occupiedSlots(const store::Table& settings);

// The colour of every slot whose colour text is not empty goes into `colours`; an empty text
// leaves the slot's colour as it was. Throws ConversionError for a text that names no colour.
void readSlotColours(const store::Table& settings, std::array<uint32_t, store::MaxPlotVariables>& colours);

// Why the scale of a band cannot be drawn, empty when it can: a minimum above its maximum, or equal
// to it (a band without a span would draw its values as a flat line in its middle).
QString scaleProblem(const QString& name, double minimum, double maximum);
// Fails the plot for a scale that cannot be drawn.
void checkScale(const QString& name, double minimum, double maximum);

}  // namespace orv::trends
