// An installation: a folder holding the program database (`Database/`, with every table the program
// reads and does not create itself), the vessels' databases (`Database/Vessels/`) and an engine
// configuration naming both (`engine.cfg`, for ORV_ENGINE_CONFIG). The first start and
// `orvalis setup` create one or open one, and write the user's engine configuration naming it.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "store/DateTime.h"
#include "store/FieldDef.h"

namespace orv::store {

class Session;

// A display unit: a stored unit (the key), the unit shown, and the conversion
// shown = offset + stored * factor (factorNeg for negative values when not 0).
struct DisplayUnitDef {
    QString unit;
    QString displayed;
    double offset;
    double factorPos;
    double factorNeg;
};
// The units the vessels' systems log in, with their usual display units.
const QList<DisplayUnitDef>& standardDisplayUnits();

// Creates a table of the program database (`component`: "Tab_Vessels") and fills it with `rows`.
void createProgramTable(Session& session, const QString& component, const FieldDefs& fields, const QStringList& key,
                        const QList<QVariantList>& rows);

// The two program database tables the program never creates, in the program alias's folder: the
// display units (standardDisplayUnits) and the voyage summary settings (every voyage, the last 90
// days up to `today` as the period, an LHV of 42700 kJ/kg).
void createDisplayUnitsTable(Session& session);
void createVoyageSummaryConfigTable(Session& session, TDateTime today);

// The aliases' folders of an installation; both end in "/".
struct InstallationFolders {
    QString programDatabase;
    QString vessels;
};

// The folders of a new installation in `dir`: dir/Database/ and dir/Database/Vessels/.
InstallationFolders newInstallationFolders(const QString& dir);
// The installation in `dir`, or nothing when it holds no program database (the vessel list): the
// aliases of its engine.cfg when they name one, else dir/Database/, else `dir` itself as the program
// database folder; the vessels' folder then is its Vessels/ subfolder.
std::optional<InstallationFolders> findInstallation(const QString& dir);

// Creates a new, empty installation in `dir` (which may exist but must not hold one): the program
// database with the display units, the voyage summary settings, an empty vessel list and import
// log, the Vessels folder, and dir/engine.cfg. The alias registry holds its aliases afterwards.
// Throws OrvError (the folder already holds an installation, or cannot be written).
InstallationFolders createInstallation(const QString& dir, TDateTime today);

// Writes the engine configuration naming `folders` to `path` (its folder created), and loads it.
void writeEngineConfig(const QString& path, const InstallationFolders& folders);

}  // namespace orv::store
