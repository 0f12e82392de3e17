// `orvalis demo ...`: demo installations and simulated vessel data.
#pragma once
#include <QStringList>

namespace orv::cli {

// demo create DIR
// demo package --vessel NAME --out DIR [--start yyyy-mm-dd[Thh:mm]] [--count N] [--interval-days D]
//              [--full] [--period SECONDS] [--reports-per-day N] [--no-long-trend] [--no-short-trend]
//              [--damage truncated|crc|increment|hostile] [--damaged-package I] [--seed N]
int runDemoCommand(const QStringList& args);

}  // namespace orv::cli
