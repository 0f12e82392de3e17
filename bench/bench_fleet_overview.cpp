// The fleet overview of 200 vessels with a year of daily long trend records each (the year to date,
// the last 30 and the last 90 days of fuel and speed per vessel, its particulars, rated), against
// the floor of the same reading measured in the same run: the SQLite C API reading the same three
// columns of the same three periods of every vessel's table and rating with the same formulas.
// Both sides must give the same attained values. Goal: ours <= 2x. Peak memory with 20 and with
// 200 vessels registered shows whether it grows with the fleet.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sqlite3.h>

#include "ShipModel.h"
#include "VesselTables.h"
#include "emissions/Cii.h"
#include "fleet/FleetOverview.h"
#include "BenchTables.h"
#include "store/DM_System.h"
#include "store/FormatSettings.h"
#include "store/Schemas.h"
#include "store/Session.h"
#include "store/Table.h"

using namespace orv;
using bench::createTable;

namespace {

constexpr int kVessels = 200;
constexpr double kDeadweight = 105000;
const TDateTime kYearStart = EncodeDate(2025, 1, 1);
const TDateTime kNow = EncodeDate(2025, 12, 31) + 0.5;

void copyFile(const QString& from, const QString& to)
{
    if (!QFile::copy(from, to)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(from));
        std::exit(2);
    }
}

double peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024;
}

// Fuel (t) and distance (nm) of the daily records in [from, to) of one open table.
void sums(sqlite3_stmt* st, TDateTime from, TDateTime to, double& fuel, double& distance)
{
    sqlite3_reset(st);
    sqlite3_bind_double(st, 1, std::floor(from));
    sqlite3_bind_double(st, 2, std::floor(to));
    fuel = distance = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const double day = sqlite3_column_double(st, 0);
        const double hours = 24 * std::max(0.0, std::min(day + 1, to) - std::max(day, from));
        fuel += sqlite3_column_double(st, 1) * hours;
        distance += sqlite3_column_double(st, 2) * hours;
    }
}

// The floor: per vessel the three periods' fuel and distance through the SQLite C API, rated.
double baseline(const QStringList& files)
{
    const double cf = emissions::fuelTypeOf(QStringLiteral("hfo"))->cf;
    double checksum = 0;
    for (const QString& path : files) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT \"LogDate\", \"MEFuelMass\", \"ShipSpeedGPS\" FROM orv_data WHERE \"LogDate\" >= ? "
                           "AND \"LogDate\" <= ? ORDER BY \"LogDate\"",
                           -1, &st, nullptr);
        double fuel = 0, distance = 0, fuel30 = 0, distance30 = 0, fuel90 = 0, distance90 = 0;
        sums(st, kYearStart, kNow, fuel, distance);
        sums(st, kNow - 30, kNow, fuel30, distance30);
        sums(st, kNow - 90, kNow, fuel90, distance90);
        sqlite3_finalize(st);
        sqlite3_close(db);
        checksum += emissions::attainedCii(fuel * cf, kDeadweight, distance);
    }
    return checksum;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    FormatSettings::setCurrent(FormatSettings::english());
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    const QString programDb = root + QStringLiteral("db/");
    const QString vesselsDir = programDb + QStringLiteral("Vessels/");
    const QString master = root + QStringLiteral("master/");
    QDir().mkpath(vesselsDir);
    QDir().mkpath(master);
    const QString cfg = root + QStringLiteral("engine.cfg");
    store::AliasRegistry::writeConfig(cfg, {{store::kProgramAlias, programDb}, {store::kVesselAlias, vesselsDir}});
    store::AliasRegistry::instance().load(cfg);
    qputenv("TEMP", root.toUtf8());
    auto file = [](const char* component) { return store::tableSchemaOf(QLatin1String(component)).fileName; };
    using store::FieldType;
    createTable(programDb + file("Tab_Units"), {{"UnitName", FieldType::String, 20}}, {"UnitName"}, {});
    createTable(programDb + file("Tab_VoyageSummaryConfig"), {{"All", FieldType::Bool, 0}}, {}, {});

    // One vessel's tables, copied to every vessel folder.
    const sim::ShipModel ship(3, kYearStart - 10);
    const sim::TableData longTrend = sim::longTrendTable(ship, kYearStart, kNow, QString());
    createTable(master + file("Tab_LongTrendData"), longTrend.fields, {store::fld::LogDate}, longTrend.records);
    const sim::TableData catalogue = sim::longTrendCatalogue();
    createTable(master + file("Tab_LongTrendConfig"), catalogue.fields, {QStringLiteral("Description")}, catalogue.records);
    createTable(master + file("Tab_Particulars"), store::particularsFieldDefs(), store::kParticularsKey,
                {{QStringLiteral("deadweight"), QString::number(kDeadweight)},
                 {QStringLiteral("fuel"), QStringLiteral("hfo")},
                 {QStringLiteral("ship_type"), QStringLiteral("bulk_carrier")}});
    QStringList longTrendFiles;
    QList<QVariantList> registry;
    for (int i = 0; i < kVessels; ++i) {
        const QString name = QStringLiteral("Vessel %1").arg(i + 1, 3, 10, QLatin1Char('0'));
        const QString folder = vesselsDir + name + QLatin1Char('/');
        QDir().mkpath(folder);
        for (const char* component : {"Tab_LongTrendData", "Tab_LongTrendConfig", "Tab_Particulars"})
            copyFile(master + file(component), folder + file(component));
        longTrendFiles << folder + file("Tab_LongTrendData");
        registry << QVariantList{name, folder, QString(), QString(), kNow - 1, 200, 200, 200, 14, false};
    }

    store::DM_System dm(root);
    dm.DM_SystemCreate();
    double oursChecksum = 0;
    const auto oursRun = [&] {
        oursChecksum = 0;
        for (const fleet::FleetRow& row : fleet::fleetOverview(dm, 2025, kNow))
            oursChecksum += row.attained;
    };
    // Peak memory with 20 vessels, then with all.
    for (int i = 0; i < 20; ++i)
        dm.Tab_Vessels().AppendRecord(registry[i]);
    oursRun();
    const double peak20 = peakMegabytes();
    for (int i = 20; i < kVessels; ++i)
        dm.Tab_Vessels().AppendRecord(registry[i]);

    double floorChecksum = 0;
    const bench::Timings t = bench::bestOfBoth(3, oursRun, [&] { floorChecksum = baseline(longTrendFiles); });
    const double peak200 = peakMegabytes();

    std::printf("attained, summed over the fleet: ours %.9f, baseline %.9f\n", oursChecksum, floorChecksum);
    std::printf("memory fleet overview: peak %.1f MB with 20 vessels, %.1f MB with %d\n", peak20, peak200, kVessels);
    return bench::verdict("fleet overview, 200 vessels x 1 year daily", t, 2.0,
                          oursChecksum > 0 && std::abs(oursChecksum - floorChecksum) <= 1e-9 * floorChecksum);
}
