// A VesselWindow that records what the vessel switch asks of the main window.
#pragma once
#include <QStringList>

#include "vessels/SelectVessel.h"

namespace orv::test {

class RecordingVesselWindow : public VesselWindow {
public:
    QStringList calls;  // "panels", "folder <path>", "refresh", "progress on/off", "preview"
    void ShowVesselPanels() override { calls << QStringLiteral("panels"); }
    void ShowReportFolder(const QString& folder) override
    {
        calls << QStringLiteral("folder ") + folder;
        CheckVesselFolder(folder);
    }
    void RefreshVesselView() override { calls << QStringLiteral("refresh"); }
    void SetImportProgressVisible(bool visible) override
    {
        calls << (visible ? QStringLiteral("progress on") : QStringLiteral("progress off"));
    }
    void PreviewFirstReport() override { calls << QStringLiteral("preview"); }
};

}  // namespace orv::test
