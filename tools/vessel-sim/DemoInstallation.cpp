#include "DemoInstallation.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>

#include "ShipModel.h"
#include "ShipReports.h"
#include "VesselCatalogue.h"
#include "store/EngineError.h"
#include "store/Paradox.h"
#include "store/Schemas.h"
#include "store/Session.h"
#include "store/Table.h"
#include "vessels/VesselFolder.h"

namespace orv::sim {

using store::FieldDef;
using store::FieldDefs;
using store::FieldType;
using store::Record;

namespace {

FieldDef field(const QString& name, FieldType type, int size = 0) { return FieldDef{name, type, size}; }

QString fileOf(const char* component) { return store::TableSchemaOf(QString::fromLatin1(component)).fileName; }

// Creates a native table in the program database and fills it.
void createProgramTable(store::Session& session, const QString& file, const FieldDefs& fields, const QStringList& key,
                        const QList<QVariantList>& rows)
{
    store::Table t(&session, store::kProgramAlias, file);
    t.setFieldDefs(fields);
    t.setPrimaryKey(key);
    t.CreateTable();
    t.Open();
    for (const QVariantList& row : rows)
        t.AppendRecord(row);
    t.Close();
}

// Writes a Paradox table into a vessel folder, as the vessels send them.
void writeVesselTable(const QString& path, const FieldDefs& fields, int keyFields, const QList<Record>& rows)
{
    int i = 0;
    store::WriteParadoxTable(path, fields, keyFields, [&](Record& rec) {
        if (i >= rows.size())
            return false;
        rec = rows[i++];
        return true;
    });
}

QString colourText(uint32_t colour) { return QStringLiteral("$%1").arg(colour, 8, 16, QLatin1Char('0')).toUpper(); }

FieldDefs plotSlotFields()
{
    FieldDefs f;
    for (int n = 0; n < 4; ++n) {
        const QString v = QStringLiteral("Variable%1").arg(n);
        f << field(v, FieldType::String, 40) << field(v + QLatin1String("Min"), FieldType::Float)
          << field(v + QLatin1String("Max"), FieldType::Float) << field(v + QLatin1String("Color"), FieldType::String, 20);
    }
    return f;
}

void writeVessel(const QString& folder, const QString& name, int seed, const DemoOptions& o, TDateTime end)
{
    const ShipModel ship(uint64_t(seed), end - o.longTrendDays - 5);
    const QList<VariableDef>& vars = loggedVariables();

    // Long trend: one record a day, keyed on LogDate.
    FieldDefs lt{field(QStringLiteral("LogDate"), FieldType::DateTime)};
    for (const VariableDef& v : vars)
        lt << field(v.longField, FieldType::Float);
    QList<Record> rows;
    for (int d = o.longTrendDays; d >= 1; --d) {
        const TDateTime day = end - d;
        const ShipState s = ship.dailyMean(day);
        Record r{day};
        for (const VariableDef& v : vars)
            r << s.*(v.member);
        rows << r;
    }
    writeVesselTable(folder + fileOf("Tab_LongTrendData"), lt, 1, rows);

    // Short trend: the logging history at the sampling period, keyed on LogTime.
    const FieldDefs st = store::LoggingHistoryFieldDefs();
    rows.clear();
    const double step = o.shortTrendPeriodSeconds / 86400.0;
    const long long samples = (long long)(o.shortTrendDays / step);
    for (long long i = samples; i >= 1; --i) {
        const TDateTime t = end - i * step;
        const ShipState s = ship.at(t);
        Record r{t};
        for (const VariableDef& v : vars)
            r << s.*(v.member);
        rows << r;
    }
    writeVesselTable(folder + fileOf("Tab_LoggingHistory"), st, 1, rows);

    // Catalogues, keyed on the variable's name.
    QList<VariableDef> byName = vars;
    std::sort(byName.begin(), byName.end(), [](const VariableDef& a, const VariableDef& b) { return a.name < b.name; });
    rows.clear();
    for (const VariableDef& v : byName)
        rows << Record{v.name, v.longField, v.unit, !v.name.startsWith(QLatin1Char('_')), v.minimum, v.maximum};
    writeVesselTable(folder + fileOf("Tab_LongTrendConfig"),
                     {field(QStringLiteral("Description"), FieldType::String, 40),
                      field(QStringLiteral("FieldName"), FieldType::String, 40),
                      field(QStringLiteral("UnitName"), FieldType::String, 20),
                      field(QStringLiteral("Included"), FieldType::Bool),
                      field(QStringLiteral("Minimum"), FieldType::Float),
                      field(QStringLiteral("Maximum"), FieldType::Float)},
                     1, rows);
    rows.clear();
    for (const VariableDef& v : byName)
        rows << Record{v.name, v.unit, v.minimum, v.maximum};
    writeVesselTable(folder + fileOf("Tab_VarConfig"),
                     {field(QStringLiteral("VarName"), FieldType::String, 40),
                      field(QStringLiteral("InstUnit"), FieldType::String, 20),
                      field(QStringLiteral("InstMin"), FieldType::Float),
                      field(QStringLiteral("InstMax"), FieldType::Float)},
                     1, rows);

    // Plot settings: speed, power, fuel and slip in the four slots.
    const char* slotVars[4] = {"Ship Speed Log", "ME Shaft Power", "ME Fuel Mass", "Slip"};
    const uint32_t colours[4] = {0x000000FF, 0x00800000, 0x00008000, 0x00800080};  // red, navy, green, purple
    // The long trend limits are display values, the short trend ones stored values: the same here.
    Record slotValues;
    for (int n = 0; n < 4; ++n)
        for (const VariableDef& v : vars)
            if (v.name == QLatin1String(slotVars[n]))
                slotValues << v.name << v.minimum << v.maximum << colourText(colours[n]);
    FieldDefs ltPlot = plotSlotFields();
    ltPlot << field(QStringLiteral("TimeRecentMonths"), FieldType::SmallInt) << field(QStringLiteral("TimeAll"), FieldType::Bool)
           << field(QStringLiteral("TimeRecent"), FieldType::Bool) << field(QStringLiteral("DateTimePeriod"), FieldType::Bool);
    writeVesselTable(folder + fileOf("Tab_LongTrendPlotConfig"), ltPlot, 0,
                     {slotValues + Record{6, false, true, false}});
    FieldDefs stPlot = plotSlotFields();
    stPlot << field(QStringLiteral("TimeRecentDays"), FieldType::SmallInt)
           << field(QStringLiteral("TimeRecentHours"), FieldType::SmallInt)
           << field(QStringLiteral("TimeRecentMinutes"), FieldType::SmallInt) << field(QStringLiteral("TimeAll"), FieldType::Bool)
           << field(QStringLiteral("TimeRecent"), FieldType::Bool) << field(QStringLiteral("DateTimePeriod"), FieldType::Bool);
    writeVesselTable(folder + fileOf("Tab_LoggingHistoryConfig"), stPlot, 0,
                     {slotValues + Record{2, 0, 0, false, true, false}});

    // The reports of the last weeks, as earlier packages brought them.
    for (const ScheduledReport& r : reportSchedule(ship, end - o.reportDays, end))
        writeReport(folder, ship, name, r);

    // Voyage summary: one row per voyage, oldest first.
    rows.clear();
    for (const Voyage& v : ship.voyages(end - o.longTrendDays, end))
        rows << Record{v.departure, v.arrival, v.runningHours, v.distance, v.fuelTotal, v.fuelLhvRef,
                       v.dailyOverCons, v.totalOverCons, QVariant(), QVariant(), QVariant(), QVariant(), QVariant()};
    writeVesselTable(folder + fileOf("Tab_VoyageSummary"),
                     {field(QStringLiteral("DepDate"), FieldType::DateTime), field(QStringLiteral("ArrDate"), FieldType::DateTime),
                      field(QStringLiteral("Time Voyage"), FieldType::Float), field(QStringLiteral("Distance"), FieldType::Float),
                      field(QStringLiteral("ME Total FO"), FieldType::Float), field(QStringLiteral("Fuel LHV Ref"), FieldType::Float),
                      field(QStringLiteral("ME Daily FO OvrCons"), FieldType::Float),
                      field(QStringLiteral("ME Total FO OvrCons"), FieldType::Float),
                      field(QStringLiteral("ME Daily FO OvrCons Corr"), FieldType::Float),
                      field(QStringLiteral("ME Total FO OvrCons Corr"), FieldType::Float),
                      field(QStringLiteral("Criteria1"), FieldType::String, 120),
                      field(QStringLiteral("Criteria2"), FieldType::String, 120),
                      field(QStringLiteral("Criteria3"), FieldType::String, 120)},
                     1, rows);
}

}  // namespace

void CreateDemoInstallation(const QString& dirArg, const DemoOptions& o)
{
    const QString dir = QDir(dirArg).absolutePath() + QLatin1Char('/');
    const QString dbDir = dir + QLatin1String("Database/");
    const QString vesselsDir = dbDir + QLatin1String("Vessels/");
    if (!QDir().mkpath(vesselsDir))
        throw OrvError(QStringLiteral("Cannot create the folder %1").arg(vesselsDir));
    const TDateTime end = o.end > 0 ? o.end : Today();

    // The installation's engine configuration, loaded so that its tables are written through the engine.
    const QString config = dir + QLatin1String("engine.cfg");
    store::AliasRegistry::writeConfig(config, {{store::kProgramAlias, dbDir}, {store::kVesselAlias, vesselsDir}});
    store::AliasRegistry::instance().load(config);
    store::Session session(QStringLiteral("ORV_Demo"));

    QList<QVariantList> units;
    for (const UnitDef& u : displayUnits())
        units << QVariantList{u.unit, u.displayed, u.offset, u.factorPos, u.factorNeg};
    createProgramTable(session, fileOf("Tab_Units"),
                       {field(QStringLiteral("UnitName"), FieldType::String, 20),
                        field(QStringLiteral("Displayed"), FieldType::String, 20),
                        field(QStringLiteral("Offset"), FieldType::Float), field(QStringLiteral("FactorPos"), FieldType::Float),
                        field(QStringLiteral("FactorNeg"), FieldType::Float)},
                       {QStringLiteral("UnitName")}, units);

    createProgramTable(session, fileOf("Tab_VoyageSummaryConfig"),
                       {field(QStringLiteral("All"), FieldType::Bool), field(QStringLiteral("RecentVoyages"), FieldType::Bool),
                        field(QStringLiteral("RecentMonths"), FieldType::Bool), field(QStringLiteral("Specific"), FieldType::Bool),
                        field(QStringLiteral("FromDate"), FieldType::DateTime), field(QStringLiteral("ToDate"), FieldType::DateTime),
                        field(QStringLiteral("NumVoyages"), FieldType::SmallInt), field(QStringLiteral("NumMonths"), FieldType::SmallInt),
                        field(QStringLiteral("SkipSmallVoyages"), FieldType::Bool),
                        field(QStringLiteral("LimitRunningHours"), FieldType::SmallInt),
                        field(QStringLiteral("FOHHV_for_Overcons"), FieldType::Float)},
                       {}, {{true, false, false, false, end - 90, end + EncodeTime(23, 59, 0), 5, 3, false, 24, 0.0}});

    QList<QVariantList> vessels;
    QList<QVariantList> log;
    int seed = 1;
    for (const QString& name : o.vessels) {
        const QString folder = vesselsDir + VesselFolderName(name);
        if (!QDir().mkpath(folder))
            throw OrvError(QStringLiteral("Cannot create the folder %1").arg(folder));
        writeVessel(folder + QLatin1Char('/'), name, seed++, o, end);
        vessels << QVariantList{name, folder, QString(), QString(), QVariant(), 200, 200, 200, 14, false};
        log << QVariantList{name, end - 1 + EncodeTime(8, 30, 0), QStringLiteral("1 new dataset imported")};
    }
    createProgramTable(session, fileOf("Tab_Vessels"), store::VesselsFieldDefs(),
                       store::kVesselsKey, vessels);
    createProgramTable(session, fileOf("Tab_ImportLog"), store::ImportLogFieldDefs(),
                       {}, log);
}

}  // namespace orv::sim
