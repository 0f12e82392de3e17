// `orvalis import --vessel NAME [PACKAGE]` and `orvalis retention --vessel NAME`, on the
// installation named by the engine configuration (ORV_ENGINE_CONFIG, else engine.cfg beside the tool).
#pragma once
#include <QStringList>

namespace orv::cli {

// Without PACKAGE: the automatic import of the registered vessel (every newer package in its
// source folder); with PACKAGE: that package, as the manual import does. Prints the status texts
// and counts. Exit code 0 when every package was imported.
int runImportCommand(const QStringList& args);
// Applies the vessel's retention limits.
int runRetentionCommand(const QStringList& args);

}  // namespace orv::cli
