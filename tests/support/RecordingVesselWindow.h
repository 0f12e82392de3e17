// A main window double that records what the vessel switch and the vessel configuration ask of it.
#pragma once
#include <QStringList>

#include "import/ImportMonitor.h"
#include "vessels/SelectVessel.h"

namespace orv::test {

class RecordingVesselWindow : public VesselWindow, public ImportMonitor {
public:
    // "panels", "folder <path>", "refresh", "progress on/off", "preview", "select", "clear"
    QStringList calls;
    void ShowVesselPanels() override { calls << QStringLiteral("panels"); }
    void ShowReportFolder(const QString& folder) override
    {
        calls << QStringLiteral("folder ") + folder;
        checkVesselFolder(folder);
    }
    void RefreshVesselView() override { calls << QStringLiteral("refresh"); }
    void SetImportProgressVisible(bool visible) override
    {
        calls << (visible ? QStringLiteral("progress on") : QStringLiteral("progress off"));
    }
    ImportMonitor& importMonitor() override { return *this; }
    void PreviewFirstReport() override { calls << QStringLiteral("preview"); }
    void SelectVessel() override { calls << QStringLiteral("select"); }
    void ClearVesselView() override { calls << QStringLiteral("clear"); }
};

}  // namespace orv::test
