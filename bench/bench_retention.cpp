// `ApplyRetention` on a vessel whose short trend table holds 1,000,000 records (one a minute up to
// now) and whose limit deletes about half of them, against the sqlite3 shell running the same
// DELETE. A fresh copy of the table for every run; best of 3.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cmath>
#include <unistd.h>

#include "BenchTables.h"
#include "import/Retention.h"
#include "store/DM_System.h"
#include "store/Schemas.h"

using namespace orv;

namespace {

constexpr int kRecords = 1000000;

void createTable(store::Session& session, const QString& alias, const QString& file, const store::FieldDefs& fields,
                 const QStringList& key)
{
    store::Table t(&session, alias, file);
    t.setFieldDefs(fields);
    t.setPrimaryKey(key);
    t.CreateTable();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    FormatSettings::setCurrent(FormatSettings::english());
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    const QString programDb = root + QStringLiteral("db/");
    const QString vesselDir = programDb + QStringLiteral("Vessels/Bench/");
    QDir().mkpath(vesselDir);
    const QString cfg = root + QStringLiteral("engine.cfg");
    store::AliasRegistry::writeConfig(cfg, {{store::kProgramAlias, programDb}, {store::kVesselAlias, vesselDir}});
    store::AliasRegistry::instance().load(cfg);
    qputenv("TEMP", root.toUtf8());

    store::Session setup(QStringLiteral("setup"));
    createTable(setup, store::kProgramAlias, store::TableSchemaOf(QStringLiteral("Tab_Units")).fileName,
                {{QStringLiteral("Unit"), store::FieldType::String, 20}}, {QStringLiteral("Unit")});
    createTable(setup, store::kProgramAlias, store::TableSchemaOf(QStringLiteral("Tab_VoyageSummaryConfig")).fileName,
                {{QStringLiteral("All"), store::FieldType::Bool, 0}}, {});

    // One record a minute up to now: the limit in days that keeps about half of them.
    QElapsedTimer gen;
    gen.start();
    const double spanDays = kRecords / 1440.0;
    const int days = int(std::lround(spanDays / 2));
    const TDateTime start = std::floor(Now()) - std::floor(spanDays) + 1;
    const QString master = root + QStringLiteral("master.DB");
    {
        store::FieldDefs fields = bench::trendFields();
        fields[0].name = store::fld::LogTime;
        createTable(setup, QString(), master, fields, {store::fld::LogTime});
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(master).constData(), &db);
        sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
        QString marks = QStringLiteral("?");
        for (int i = 0; i < bench::kFloatFields; ++i)
            marks += QStringLiteral(",?");
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, QStringLiteral("INSERT INTO orv_data VALUES(%1)").arg(marks).toUtf8().constData(), -1, &ins, nullptr);
        for (int r = 0; r < kRecords; ++r) {
            sqlite3_bind_double(ins, 1, start + r / 1440.0);
            for (int i = 1; i <= bench::kFloatFields; ++i)
                sqlite3_bind_double(ins, i + 1, (r % 1000) * 0.125 + i);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    std::printf("generated %d records in %.1f s\n", kRecords, gen.elapsed() / 1000.0);

    store::DM_System dm(root);
    dm.DM_SystemCreate();
    dm.Tab_Vessels().AppendRecord({QStringLiteral("Bench"), vesselDir, QString(), QString(), QVariant(), 0, 0, 0, days, false});
    dm.state().CurrentVesselName = QStringLiteral("Bench");
    dm.state().VesselDatabaseDir = vesselDir;
    const QString table = vesselDir + QStringLiteral("ORVOfficeTab_LoggingHistory.DB");
    auto freshCopy = [&] {
        dm.Session_ORVOfficeVessel().Close();
        QFile::remove(table);
        QFile::copy(master, table);
        ::sync();  // write-back of the copy settled before the run
    };
    auto remaining = [&] {
        store::Table t(nullptr, QString(), table);
        t.setReadOnly(true);
        t.Open();
        return t.RecordCount();
    };

    const double ours = bench::bestOf(3, [&] { ApplyRetention(dm); }, freshCopy);
    dm.Session_ORVOfficeVessel().Close();
    const int keptOurs = remaining();
    const TDateTime cutOff = std::floor(Now() - days);
    const double shell = bench::bestOf(3, [&] {
        bench::sqliteShell(table, QStringLiteral("DELETE FROM orv_data WHERE LogTime < %1;").arg(cutOff, 0, 'g', 17));
    }, freshCopy);
    const int keptShell = remaining();
    std::printf("records kept: %d of %d (shell: %d)\n", keptOurs, kRecords, keptShell);
    if (keptOurs != keptShell)
        return 2;
    return bench::report("short trend retention, half of 1M", ours, "sqlite3 shell DELETE", shell, 1.5);
}
