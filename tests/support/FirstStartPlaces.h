// The places of a first start, all in a temporary folder: a home folder, a user configuration
// folder, an executable folder and an office-wide configuration file of their own. The alias
// registry and ORV_ENGINE_CONFIG are restored afterwards.
#pragma once
#include <QDir>
#include <QTemporaryDir>

#include "TestDirs.h"
#include "store/ProgramFiles.h"
#include "store/Schemas.h"
#include "store/Session.h"

namespace orv::test {

struct FirstStartPlaces {
    QTemporaryDir tmp;
    TempInstallation scratch;
    store::ConfigPlaces places;
    FirstStartPlaces()
    {
        places.home = tmp.path() + QStringLiteral("/home");
        places.xdgConfigHome = tmp.path() + QStringLiteral("/config");
        places.programDir = tmp.path() + QStringLiteral("/bin");
        places.systemConfig = tmp.path() + QStringLiteral("/etc/engine.cfg");
        QDir().mkpath(places.home);
    }
    QString userConfig() const { return store::userEngineConfigPath(places); }
    // The program database the user's configuration names.
    QString configuredProgramDatabase() const
    {
        store::AliasRegistry r;
        r.load(userConfig());
        return r.params(store::kProgramAlias).value(QStringLiteral("PATH"));
    }
};

}  // namespace orv::test
