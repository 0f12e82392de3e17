// `orvalis fleet [--year Y] [--stale-days N] --out FILE.pdf|.xlsx|.csv|.html`: the fleet overview of
// the installation, one row per vessel.
#pragma once
#include <QStringList>

namespace orv::cli {

int runFleetCommand(const QStringList& args);

}  // namespace orv::cli
