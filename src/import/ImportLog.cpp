#include "import/ImportLog.h"

#include "store/DM_System.h"
#include "store/FilterParser.h"

namespace orv {

namespace fld = store::fld;

QString AutoImportLogText(int packageCount)
{
    return QStringLiteral("New data from ") + QString::number(packageCount) + QStringLiteral(" zip file(s) automatically imported");
}

void WriteImportLog(store::DM_System& dm, const QString& status)
{
    store::Table& log = dm.Tab_ImportLog();
    dm.OpenTableWithRepair(log);
    constexpr int kVesselNameSize = 30;
    log.AppendRecord({dm.state().CurrentVesselName.left(kVesselNameSize), Now(), status.left(kImportLogStatusSize)});
}

QString ImportLogFilter(const QString& vesselName)
{
    return fld::VesselName + QStringLiteral(" = ") + store::QuoteFilterLiteral(vesselName);
}

void ClearImportLog(store::DM_System& dm, const QString& vesselName)
{
    store::Table& log = dm.Tab_ImportLog();
    dm.OpenTableWithRepair(log);
    log.First();
    while (!log.eof()) {
        if (log.asString(fld::VesselName) != vesselName)
            log.Next();
        else
            log.Delete();  // the following record becomes current
    }
}

}  // namespace orv
