// Switching the current vessel: the vessel registry's current record becomes the current vessel,
// the vessel database is repointed at its folder and the main window shows it.
#pragma once
#include <QString>

#include "store/EngineError.h"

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
void CheckVesselFolder(const QString& folder);

// The main window as the switch drives it.
class VesselWindow {
public:
    virtual ~VesselWindow() = default;
    // Panel_Reports shown, Panel_LT and Panel_LH hidden, Panel_Preview shown; the import and
    // import log actions enabled.
    virtual void ShowVesselPanels() = 0;
    // Points the report list at the folder (a full path without trailing "/") and selects the
    // "Voyage" tab; throws VesselFolderMissingError for a missing folder.
    virtual void ShowReportFolder(const QString& folder) = 0;
    virtual void RefreshVesselView() = 0;
    // ProgressBar_Import and Lbl_Status, shown only while the automatic import runs.
    virtual void SetImportProgressVisible(bool visible) = 0;
    // When the report list holds a file: selects the first, runs the list's click handler and
    // previews it once more.
    virtual void PreviewFirstReport() = 0;
};

// True when Tab_Vessels holds no record.
bool VesselRegistryEmpty(store::DM_System& dm);

// Makes the current record of Tab_Vessels the current vessel. An error ends the switch where it
// happens (a missing vessel folder: after the panels were shown, before the refresh).
void SwitchToSelectedVessel(store::DM_System& dm, VesselWindow& window);

// The automatic import of the current vessel's new data packages. Imports nothing yet: the
// package import fills it in.
void AutoImportPackages(store::DM_System& dm, VesselWindow& window);

}  // namespace orv
