// Switching the current vessel: the vessel registry's current record becomes the current vessel,
// the vessel database is repointed at its folder and the main window shows it.
#pragma once
#include <QString>

#include "store/EngineError.h"
#include "vessels/VesselWindow.h"

namespace orv::store {
class DM_System;
}

namespace orv {

inline const QString kNoVesselsMessage = QStringLiteral(
    "No vessels have been defined in the ship list.\rPlease add vessels using the ADD Button.");

// The vessel folder named by the registry does not exist: the report list cannot be read.
class VesselFolderMissingError : public OrvError {
public:
    using OrvError::OrvError;
};
// Throws VesselFolderMissingError unless `folder` is an existing directory.
void checkVesselFolder(const QString& folder);

// True when Tab_Vessels holds no record.
bool vesselRegistryEmpty(store::DM_System& dm);

// The command-line tools' vessel switch: the vessel named `vesselName` becomes the current vessel
// (registry record, vessel alias, VesselDatabaseDir) without a window and without the automatic
// import. Throws OrvError for an unregistered vessel, VesselFolderMissingError for a missing folder.
void makeVesselCurrent(store::DM_System& dm, const QString& vesselName);

// Makes the current record of Tab_Vessels the current vessel. An error ends the switch where it
// happens (a missing vessel folder: after the panels were shown, before the refresh).
void SwitchToSelectedVessel(store::DM_System& dm, VesselWindow& window);

}  // namespace orv
