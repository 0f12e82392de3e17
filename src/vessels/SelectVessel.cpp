#include "vessels/SelectVessel.h"

#include <QDir>
#include <QFileInfo>

#include "import/AutoImport.h"
#include "store/DM_System.h"
#include "store/FileNames.h"

namespace orv {

using store::DM_System;
namespace fld = store::fld;

void checkVesselFolder(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw VesselFolderMissingError(QStringLiteral("The vessel folder ") + QDir::toNativeSeparators(folder)
                                       + QStringLiteral(" does not exist or cannot be read."));
}

bool vesselRegistryEmpty(DM_System& dm) { return dm.Tab_Vessels().isEmpty(); }

void makeVesselCurrent(DM_System& dm, const QString& vesselName)
{
    store::Table& vessels = dm.Tab_Vessels();
    dm.OpenTableWithRepair(vessels);
    if (!vessels.FindKey({vesselName}))
        throw OrvError(QStringLiteral("the vessel '%1' is not registered").arg(vesselName));
    store::ProgramState& s = dm.state();
    dm.Session_ORVOfficeVessel().Close();
    s.CurrentVesselName = vessels.asString(fld::VesselName);
    const QString target = vessels.asString(fld::TargetDirName);
    checkVesselFolder(target);
    dm.Session_ORVOfficeVessel().ModifyAlias(store::kVesselAlias, QStringLiteral("PATH"), target);
    s.VesselDatabaseDir = includeTrailingSlash(target);
}

void SwitchToSelectedVessel(DM_System& dm, VesselWindow& window)
{
    store::ProgramState& s = dm.state();
    // 1. Every table of the previous vessel is closed.
    dm.Session_ORVOfficeVessel().Close();
    // 2. Normally open already.
    dm.OpenTableWithRepair(dm.Tab_Vessels());
    dm.OpenTableWithRepair(dm.Tab_Units());
    // 3., 4. The vessel database follows the vessel's folder.
    s.CurrentVesselName = dm.Tab_Vessels().asString(fld::VesselName);
    const QString target = dm.Tab_Vessels().asString(fld::TargetDirName);
    dm.Session_ORVOfficeVessel().ModifyAlias(store::kVesselAlias, QStringLiteral("PATH"), target);
    s.VesselDatabaseDir = includeTrailingSlash(target);
    // 5.-7.
    window.ShowVesselPanels();
    window.ShowReportFolder(target);
    window.RefreshVesselView();
    // 8. The automatic import.
    if (dm.Tab_Vessels().asBoolean(fld::AutoImport)) {
        window.SetImportProgressVisible(true);
        s.AutoImportCount = 0;
        AutoImportPackages(dm, window.importMonitor());
        window.SetImportProgressVisible(false);
    }
    // 9.
    window.PreviewFirstReport();
}

}  // namespace orv
