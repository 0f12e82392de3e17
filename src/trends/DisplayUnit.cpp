#include "trends/DisplayUnit.h"

#include "store/DM_System.h"
#include "store/Table.h"

namespace orv::trends {

namespace {

const QString kDisplayed = QStringLiteral("Displayed");
const QString kOffset = QStringLiteral("Offset");
const QString kFactorPos = QStringLiteral("FactorPos");
const QString kFactorNeg = QStringLiteral("FactorNeg");

store::Table& unitsTable(store::DM_System& dm)
{
    store::Table& units = dm.Tab_Units();
    if (!units.active())
        dm.OpenTableWithRepair(units);
    return units;
}

bool findKey(store::DM_System& dm, const QString& key)
{
    if (key.isEmpty())
        return false;
    return unitsTable(dm).FindKey({key});
}

}  // namespace

bool FindDisplayUnit(store::DM_System& dm, const QString& unitName)
{
    return findKey(dm, unitName.left(kUnitNameLength));
}

double ToDisplayUnit(store::DM_System& dm, const QString& unitName, double storedValue)
{
    if (!FindDisplayUnit(dm, unitName))
        return 0;
    const store::Table& units = dm.Tab_Units();
    const double factorNeg = units.asFloat(kFactorNeg);
    const double factor = (storedValue < 0 && factorNeg != 0) ? factorNeg : units.asFloat(kFactorPos);
    return units.asFloat(kOffset) + storedValue * factor;
}

double FromDisplayUnit(store::DM_System& dm, const QString& unitName, double displayValue)
{
    if (!FindDisplayUnit(dm, unitName))
        return 0;
    const store::Table& units = dm.Tab_Units();
    const double d = displayValue - units.asFloat(kOffset);
    const double factorNeg = units.asFloat(kFactorNeg);
    if (d < 0 && factorNeg != 0)
        return d / factorNeg;
    const double factorPos = units.asFloat(kFactorPos);
    if (factorPos != 0)
        return d / factorPos;
    return 0;
}

bool findUnitExact(store::DM_System& dm, const QString& unitName, UnitInfo& out)
{
    if (!findKey(dm, unitName))
        return false;
    const store::Table& units = dm.Tab_Units();
    out.displayed = units.asString(kDisplayed);
    out.offset = units.asFloat(kOffset);
    out.factorPos = units.asFloat(kFactorPos);
    out.factorNeg = units.asFloat(kFactorNeg);
    return true;
}

}  // namespace orv::trends
