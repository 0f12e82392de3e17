// Saved reports (".qrp") for tests that list and preview a vessel's reports: real files as the
// vessels write them, made by the vessel simulator, so that previewing them works as in the field.
#pragma once
#include <QString>

#include "ShipModel.h"
#include "ShipReports.h"
#include "TestDirs.h"
#include "store/DateTime.h"

namespace orv::test {

// Writes a one-page daily report of `vessel` for 2025-03-01 to `path`.
inline void writeSavedReport(const QString& path, const QString& vessel = QStringLiteral("Test"))
{
    const sim::ShipModel ship(7, EncodeDate(2025, 1, 1));
    TempInstallation::writeFile(path, sim::makeDailyReport(ship, vessel, EncodeDate(2025, 3, 1)));
}

}  // namespace orv::test
