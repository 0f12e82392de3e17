// The vessel folder: where a vessel's tables, reports and exports live.
#pragma once
#include <QString>

namespace orv {

// The vessel name with every \ / : * ? " < > | removed (nothing put in their place).
QString VesselFolderName(const QString& vesselName);

}  // namespace orv
