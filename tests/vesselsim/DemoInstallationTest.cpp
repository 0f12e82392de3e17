// The demo installation opens in the data module like a real one: registry, program tables, and
// each vessel's trend, catalogue and voyage tables as the vessels send them.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "DemoInstallation.h"
#include "VesselCatalogue.h"
#include "store/DM_System.h"
#include "store/Schemas.h"
#include "store/Session.h"
#include "store/Table.h"

using namespace orv;
using namespace orv::store;

TEST(DemoInstallation, OpensInTheDataModuleWithPlausibleVesselData)
{
    QTemporaryDir dir;
    sim::DemoOptions options;
    options.end = EncodeDate(2026, 6, 30);
    options.packageDays = 0;  // every day in the tables (the packages are the import tests' matter)
    sim::CreateDemoInstallation(dir.path(), options);

    qputenv("ORV_ENGINE_CONFIG", (dir.path() + QLatin1String("/engine.cfg")).toLocal8Bit());
    AliasRegistry::instance().load(dir.path() + QLatin1String("/engine.cfg"));
    DM_System dm(dir.path() + QLatin1String("/program/"));
    dm.DM_SystemCreate();

    ASSERT_EQ(dm.Tab_Vessels().RecordCount(), 3);
    ASSERT_TRUE(dm.Tab_Units().FindKey({QStringLiteral("m/s")}));
    EXPECT_EQ(dm.Tab_Units().asString(QStringLiteral("Displayed")), QStringLiteral("kn"));
    EXPECT_EQ(dm.Tab_VoyageSummaryConfig().RecordCount(), 1);

    dm.Tab_Vessels().First();
    const QString folder = dm.Tab_Vessels().asString(fld::TargetDirName);
    EXPECT_TRUE(folder.endsWith(QLatin1String("/Vessels/Atlantic Dawn"))) << folder.toStdString();
    dm.Session_ORVOfficeVessel().ModifyAlias(kVesselAlias, QStringLiteral("PATH"), folder + QLatin1Char('/'));

    Table& lt = dm.Tab_LongTrendData();
    dm.OpenTableWithRepair(lt);
    EXPECT_EQ(lt.RecordCount(), options.longTrendDays);
    lt.Last();
    EXPECT_EQ(lt.asDateTime(fld::LogDate), options.end - 1);

    Table& st = dm.Tab_LoggingHistory();
    dm.OpenTableWithRepair(st);
    const FieldDefs stored = loggingHistoryFieldDefs();
    ASSERT_EQ(st.fields().size(), stored.size());
    for (int i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(st.fields()[i].name, stored[i].name);
        EXPECT_EQ(st.fields()[i].type, stored[i].type);
    }
    EXPECT_EQ(st.RecordCount(), options.shortTrendDays * 86400 / options.shortTrendPeriodSeconds);
    // Fuel follows power through the specific consumption curve, record by record.
    for (st.First(); !st.eof(); st.Next()) {
        const double power = st.asFloat(QStringLiteral("ME Shaft Power"));
        const double fuel = st.asFloat(QStringLiteral("ME Fuel Mass"));
        const double sfoc = st.asFloat(QStringLiteral("ME Sp.Fuel Rate"));
        ASSERT_NEAR(fuel, power * sfoc / 1e6, 1e-9);
    }

    Table& vars = dm.Tab_VarConfig();
    dm.OpenTableWithRepair(vars);
    EXPECT_EQ(vars.RecordCount(), sim::loggedVariables().size());
    Table& voyages = dm.Tab_VoyageSummary();
    dm.OpenTableWithRepair(voyages);
    EXPECT_GE(voyages.RecordCount(), 10);
    qunsetenv("ORV_ENGINE_CONFIG");
}
