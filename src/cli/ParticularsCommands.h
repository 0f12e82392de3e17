// `orvalis particulars --vessel NAME --set KEY=VALUE … | --show`: sets or lists a vessel's
// particulars (ship type, deadweight, gross tonnage, fuel, …) without a window.
#pragma once
#include <QStringList>

namespace orv::cli {

int runParticularsCommand(const QStringList& args);

}  // namespace orv::cli
