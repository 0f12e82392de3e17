// Display units: every trend variable is stored in the unit its vessel logs it in; Tab_Units maps
// each stored unit to the unit shown, with a linear conversion whose factor may differ for negative
// values. One lookup and the two conversions; each call moves Tab_Units' cursor.
#pragma once
#include <QString>

namespace orv::store {
class DM_System;
}

namespace orv::trends {

// Lookups by the conversions use at most this many characters of a unit name.
constexpr int kUnitNameLength = 10;

// Looks the unit (its first 10 characters) up in Tab_Units; on success the table stands on its
// record. An empty name gives false without a lookup.
bool FindDisplayUnit(store::DM_System& dm, const QString& unitName);
// Offset + x * factor, the factor being FactorNeg for x < 0 when FactorNeg is not 0, else FactorPos.
// 0 for a unit that Tab_Units does not hold.
double ToDisplayUnit(store::DM_System& dm, const QString& unitName, double storedValue);
// The inverse: the factor is chosen by the sign of (y - Offset); 0 for an unknown unit and when
// the chosen factor is 0.
double FromDisplayUnit(store::DM_System& dm, const QString& unitName, double displayValue);

// What the plots and the setup dialogs read of a unit, found by its whole name (no cut).
struct UnitInfo {
    QString displayed;
    double offset = 0;
    double factorPos = 0;
    double factorNeg = 0;
};
// Exact lookup with the whole name; false (and `out` untouched) when Tab_Units does not hold it.
bool findUnitExact(store::DM_System& dm, const QString& unitName, UnitInfo& out);

}  // namespace orv::trends
