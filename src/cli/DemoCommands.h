// `orvalis demo ...`: demo installations and simulated vessel data.
#pragma once
#include <QStringList>

namespace orv::cli {

int runDemoCommand(const QStringList& args);

}  // namespace orv::cli
