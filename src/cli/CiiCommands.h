// `orvalis cii --vessel NAME|--all --year Y [--format csv|json] [--forecast]`: each vessel's carbon
// intensity for the year (the year to date for the current year) from its trend tables and
// particulars, one line per vessel; with --forecast the two year-end forecasts as further lines.
#pragma once
#include <QStringList>

namespace orv::cli {

int runCiiCommand(const QStringList& args);

}  // namespace orv::cli
