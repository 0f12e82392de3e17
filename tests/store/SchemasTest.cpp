#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "store/EngineError.h"
#include "store/Schemas.h"

using namespace orv::store;

TEST(Schemas, LoggingHistoryStoredFieldsInOrder)
{
    const FieldDefs defs = LoggingHistoryFieldDefs();
    ASSERT_EQ(defs.size(), 30);
    EXPECT_EQ(defs.first(), (FieldDef{"LogTime", FieldType::DateTime, 0}));
    EXPECT_EQ(defs.at(1).name, "_Engine Power tot");
    EXPECT_EQ(defs.at(3).name, "Dev. Overall Eff.");
    EXPECT_EQ(defs.at(15).name, "ME Sp.Fuel Rate");
    EXPECT_EQ(defs.at(16).name, "ME Sp.Fuel Rate Co");
    EXPECT_EQ(defs.last().name, "Wind Speed Rel.");
    for (int i = 1; i < defs.size(); ++i)
        EXPECT_EQ(defs.at(i).type, FieldType::Float) << defs.at(i).name.toStdString();
    EXPECT_EQ(TableSchemaOf("Tab_LoggingHistory_Inc").fields, TableSchemaOf("Tab_LoggingHistory").fields);
}

TEST(Schemas, CreatedTablesDefinitions)
{
    const FieldDefs vessels{
        {"VesselName", FieldType::String, 30},   {"TargetDirName", FieldType::String, 255},
        {"SourceDirName", FieldType::String, 255}, {"SourceFileName", FieldType::String, 255},
        {"LastImportedFile", FieldType::DateTime, 0}, {"MaxDailyReports", FieldType::SmallInt, 0},
        {"MaxVoyageReports", FieldType::SmallInt, 0}, {"MaxTrialReports", FieldType::SmallInt, 0},
        {"STMaxDays", FieldType::SmallInt, 0},   {"AutoImport", FieldType::Bool, 0},
    };
    EXPECT_EQ(VesselsFieldDefs(), vessels);
    EXPECT_EQ(kVesselsKey, QStringList{"VesselName"});
    const FieldDefs log{{"VesselName", FieldType::String, 30}, {"Date", FieldType::DateTime, 0},
                        {"Status", FieldType::String, 50}};
    EXPECT_EQ(ImportLogFieldDefs(), log);
    EXPECT_TRUE(TableSchemaOf("Tab_ImportLog").key.isEmpty());
    EXPECT_EQ(TableSchemaOf("Tab_Vessels").key, kVesselsKey);
}

TEST(Schemas, CatalogueOfBothDatabases)
{
    const auto& all = AllTableSchemas();
    ASSERT_EQ(all.size(), 13);
    QStringList flushed, readOnly;
    int program = 0;
    for (const TableSchema& s : all) {
        if (s.flushAfterPost)
            flushed << s.component;
        if (s.readOnly)
            readOnly << s.component;
        program += s.database == Database::Program;
    }
    EXPECT_EQ(program, 4);
    EXPECT_EQ(flushed, (QStringList{"Tab_VoyageSummaryConfig", "Tab_LongTrendData", "Tab_LoggingHistory",
                                    "Tab_LoggingHistory_Inc", "Tab_VoyageSummary"}));
    EXPECT_EQ(readOnly, (QStringList{"Tab_LongTrend_Inc", "Tab_LoggingHistory_Inc"}));
    EXPECT_EQ(TableSchemaOf("Tab_Vessels").fileName, "ORVOfficeConfigTab_Vessels.db");
    EXPECT_EQ(TableSchemaOf("Tab_LongTrendPlotConfig").fileName, "ORVConfigTab_LongTrendPlot.DB");
    EXPECT_EQ(TableSchemaOf("Tab_VoyageSummary").database, Database::Vessel);
    EXPECT_THROW(TableSchemaOf("Tab_Nothing"), orv::OrvError);
}

TEST(Schemas, SlotFieldNames)
{
    EXPECT_EQ(MaxPlotVariables, 4);
    EXPECT_EQ(SlotField(0), "Variable0");
    EXPECT_EQ(SlotMinField(1), "Variable1Min");
    EXPECT_EQ(SlotMaxField(2), "Variable2Max");
    EXPECT_EQ(SlotColorField(3), "Variable3Color");
    EXPECT_TRUE(TableSchemaOf("Tab_LoggingHistoryConfig").fields.contains("Variable3Color"));
}
