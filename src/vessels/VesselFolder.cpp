#include "vessels/VesselFolder.h"

namespace orv {

QString VesselFolderName(const QString& vesselName)
{
    static const QString removed = QStringLiteral("\\/:*?\"<>|");
    QString out;
    out.reserve(vesselName.size());
    for (const QChar c : vesselName)
        if (!removed.contains(c))
            out += c;
    return out;
}

}  // namespace orv
