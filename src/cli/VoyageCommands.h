// `orvalis voyage-summary --vessel NAME [--all | --recent-voyages N | --recent-months N |
// --period FROM TO] [--skip-hours H] [--lhv V] --out FILE.pdf|FILE.xlsx`: the voyage consumption
// summary of a registered vessel, prepared as the program prepares it (criteria texts, voyage
// filter, corrected over-consumption stored in the vessel's voyage table) and written to a file.
// Without a selection option the stored selection is used; the options do not change it.
#pragma once
#include <QStringList>

namespace orv::cli {

// args: the words after "voyage-summary". Returns the exit code.
int runVoyageSummaryCommand(const QStringList& args);

}  // namespace orv::cli
