#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "InstallationTest.h"
#include "QtPrinters.h"
#include "RecordingVesselWindow.h"
#include "ScriptedPrompts.h"
#include "TestInstallation.h"
#include "store/DM_System.h"
#include "vessels/SelectVessel.h"

using namespace orv;
using namespace orv::store;
using orv::test::RecordingVesselWindow;
using orv::test::ScriptedPrompts;
using orv::test::TestInstallation;

namespace {

class SelectVesselTest : public orv::test::InstallationTest {
protected:
    void select(const QString& name) { ASSERT_TRUE(dm.Tab_Vessels().FindKey({name})); }

    RecordingVesselWindow window;
};

}  // namespace

TEST_F(SelectVesselTest, SwitchRepointsTheVesselDatabaseAndRefreshes)
{
    EXPECT_TRUE(vesselRegistryEmpty(dm));
    const QString a = inst.addVessel(dm, "Alpha");
    const QString b = inst.addVessel(dm, "Bravo");
    EXPECT_FALSE(vesselRegistryEmpty(dm));
    TestInstallation::createLongTrend(a, {EncodeDate(2024, 1, 1)});

    select("Alpha");
    SwitchToSelectedVessel(dm, window);
    EXPECT_EQ(window.calls, (QStringList{"panels", "folder " + a, "refresh", "preview"}));
    EXPECT_EQ(dm.state().CurrentVesselName, "Alpha");
    EXPECT_EQ(dm.state().VesselDatabaseDir, a + "/");
    EXPECT_EQ(dm.Session_ORVOfficeVessel().aliasPath(kVesselAlias), a);
    dm.OpenTableWithRepair(dm.Tab_LongTrendData());
    EXPECT_EQ(dm.Tab_LongTrendData().filePath(), a + "/ORVOfficeTab_LongTrend.DB");

    // The next switch closes the previous vessel's tables.
    select("Bravo");
    SwitchToSelectedVessel(dm, window);
    EXPECT_FALSE(dm.Tab_LongTrendData().active());
    EXPECT_EQ(dm.state().VesselDatabaseDir, b + "/");
}

TEST_F(SelectVesselTest, AutomaticImportShowsTheProgressOnlyWhenAsked)
{
    inst.addVessel(dm, "Auto", /*autoImport=*/true);
    select("Auto");
    dm.state().AutoImportCount = 7;
    SwitchToSelectedVessel(dm, window);
    EXPECT_EQ(window.calls.mid(2), (QStringList{"refresh", "progress on", "progress off", "preview"}));
    EXPECT_EQ(dm.state().AutoImportCount, 0);
}

TEST_F(SelectVesselTest, TargetWithTrailingSlashGivesTheSameDirectory)
{
    const QString folder = inst.addVessel(dm, "Slash");
    select("Slash");
    dm.Tab_Vessels().Edit();
    dm.Tab_Vessels().setAsString(fld::TargetDirName, folder + "/");
    dm.Tab_Vessels().Post();
    SwitchToSelectedVessel(dm, window);
    EXPECT_EQ(dm.state().VesselDatabaseDir, folder + "/");
}

TEST_F(SelectVesselTest, MissingVesselFolderStopsAfterThePanels)
{
    const QString folder = inst.addVessel(dm, "Ghost");
    QDir(folder).removeRecursively();
    select("Ghost");
    EXPECT_THROW(SwitchToSelectedVessel(dm, window), VesselFolderMissingError);
    EXPECT_EQ(window.calls, (QStringList{"panels", "folder " + folder}));
    EXPECT_EQ(dm.state().CurrentVesselName, "Ghost");
    EXPECT_EQ(dm.state().VesselDatabaseDir, folder + "/");
}

TEST(SelectVessel, checkVesselFolder)
{
    QTemporaryDir dir;
    EXPECT_NO_THROW(checkVesselFolder(dir.path()));
    EXPECT_THROW(checkVesselFolder(dir.path() + "/missing"), VesselFolderMissingError);
    EXPECT_THROW(checkVesselFolder(""), VesselFolderMissingError);
    TestInstallation::touch(dir.path() + "/file");
    EXPECT_THROW(checkVesselFolder(dir.path() + "/file"), VesselFolderMissingError);
}
