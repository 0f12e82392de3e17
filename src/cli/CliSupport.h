// What the verbs of `orvalis` that work on the installation share.
#pragma once
#include <QString>

namespace orv::store {
class DM_System;
}

namespace orv::cli {

// The folder of the configured installation's program database.
QString programDir();
// The data module on the installation (a table that fails to open is repaired with the findings and
// progress on standard error) with the vessel made current as the vessel selection does it
// (without its automatic import).
void openVessel(store::DM_System& dm, const QString& vessel);
// "orvalis: <message>" on standard error; returns the failure exit code 1.
int fail(const QString& message);

}  // namespace orv::cli
