// `ImportPackage` of one vessel data package carrying a 100,000-record short trend increment (30
// number fields, a Paradox table as the vessels send it) into a 1,000,000-record accumulated table,
// against `unzip -p` of the package plus the sqlite3 shell inserting the same rows in one
// transaction. A fresh copy of the accumulated table for every run; best of 3.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <cmath>
#include <unistd.h>

#include "BenchTables.h"
#include "import/ImportData.h"
#include "import/ZipWriter.h"
#include "store/CsvDump.h"
#include "store/DM_System.h"
#include "store/Paradox.h"
#include "store/Schemas.h"

using namespace orv;

namespace {

constexpr int kAccumulated = 1000000;
constexpr int kIncrement = 100000;
constexpr qint64 kStepMs = 60000;

store::FieldDefs shortTrendFields()
{
    store::FieldDefs f = bench::trendFields();
    f[0].name = store::fld::LogTime;
    return f;
}

TDateTime timeAt(qint64 ms) { return double(ms / 86400000) + double(ms % 86400000) / kMsPerDay; }
double valueAt(qint64 r, int i) { return (r % 1000) * 0.125 + i; }

class Monitor : public ImportMonitor {
public:
    void RefreshVesselView() override {}
};

void createTable(store::Session& session, const QString& alias, const QString& file, const store::FieldDefs& fields,
                 const QStringList& key)
{
    store::Table t(&session, alias, file);
    t.setFieldDefs(fields);
    t.setPrimaryKey(key);
    t.CreateTable();
}

// The accumulated table: `count` records one minute apart from `startMs`, filled in one transaction.
void makeAccumulated(store::Session& session, const QString& alias, const QString& path, qint64 startMs)
{
    createTable(session, alias, path, shortTrendFields(), {store::fld::LogTime});
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    QString marks = QStringLiteral("?");
    for (int i = 0; i < bench::kFloatFields; ++i)
        marks += QStringLiteral(",?");
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, QStringLiteral("INSERT INTO orv_data VALUES(%1)").arg(marks).toUtf8().constData(), -1, &ins, nullptr);
    for (qint64 r = 0; r < kAccumulated; ++r) {
        sqlite3_bind_double(ins, 1, timeAt(startMs + r * kStepMs));
        for (int i = 1; i <= bench::kFloatFields; ++i)
            sqlite3_bind_double(ins, i + 1, valueAt(r, i));
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

bool run(const QString& program, const QStringList& args, const QString& input = QString())
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    if (!input.isEmpty())
        p.setStandardInputFile(input);
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        return false;
    }
    return true;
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

    // The program database tables the data module opens at start.
    store::Session setup(QStringLiteral("setup"));
    createTable(setup, store::kProgramAlias, store::TableSchemaOf(QStringLiteral("Tab_Units")).fileName,
                {{QStringLiteral("Unit"), store::FieldType::String, 20}}, {QStringLiteral("Unit")});
    createTable(setup, store::kProgramAlias, store::TableSchemaOf(QStringLiteral("Tab_VoyageSummaryConfig")).fileName,
                {{QStringLiteral("All"), store::FieldType::Bool, 0}}, {});

    // The accumulated table and the package.
    QElapsedTimer gen;
    gen.start();
    const qint64 startMs = std::llround(EncodeDate(2020, 1, 1) * kMsPerDay);
    const qint64 incrementMs = startMs + kAccumulated * kStepMs;
    const QString master = root + QStringLiteral("master.DB");
    makeAccumulated(setup, QString(), master, startMs);
    const QString incPath = root + QStringLiteral("ORVDataTab_LoggingHistory_Inc.DB");
    qint64 n = 0;
    store::WriteParadoxTable(incPath, shortTrendFields(), 1, [&](store::Record& rec) {
        if (n == kIncrement)
            return false;
        rec.resize(bench::kFloatFields + 1);
        rec[0] = timeAt(incrementMs + n * kStepMs);
        for (int i = 1; i <= bench::kFloatFields; ++i)
            rec[i] = valueAt(n, i);
        ++n;
        return true;
    });
    const QString package = root + QStringLiteral("ORVBench_20200101_000000.zip");
    if (writeZip(package, {{QStringLiteral("ORVDataTab_LoggingHistory_Inc.DB"), incPath, {}, {}, false},
                           {QStringLiteral("ORVDataTab_LoggingHistory_Inc.VAL"), {}, QByteArray("VAL"), {}, false}})
        != ZipResult::Success)
        return 2;
    // The same rows as SQL for the shell, one INSERT per row.
    const QString script = root + QStringLiteral("insert.sql");
    {
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        QByteArray text = "BEGIN;\n";
        for (qint64 r = 0; r < kIncrement; ++r) {
            text += "INSERT INTO orv_data VALUES(";
            text += store::shortestNumberText(timeAt(incrementMs + r * kStepMs)).toLatin1();
            for (int i = 1; i <= bench::kFloatFields; ++i)
                text += ',' + store::shortestNumberText(valueAt(r, i)).toLatin1();
            text += ");\n";
            if (text.size() > (1 << 20)) {
                f.write(text);
                text.clear();
            }
        }
        text += "COMMIT;\n";
        f.write(text);
    }
    std::printf("generated %d + %d records and the package (%lld bytes) in %.1f s\n", kAccumulated, kIncrement,
                QFileInfo(package).size(), gen.elapsed() / 1000.0);

    store::DM_System dm(root);
    dm.DM_SystemCreate();
    dm.state().VesselDatabaseDir = vesselDir;
    const QString accumulated = vesselDir + QStringLiteral("ORVOfficeTab_LoggingHistory.DB");
    auto freshCopy = [&] {
        dm.Session_ORVOfficeVessel().Close();
        QFile::remove(accumulated);
        QFile::copy(master, accumulated);
        ::sync();  // write-back of the copy settled before the run
    };

    Monitor monitor;
    PackageImport result;
    const double ours = bench::bestOf(3, [&] {
        result = ImportPackage(dm, root, QFileInfo(package).fileName(), monitor);
    }, freshCopy);
    if (result.shortTrendCount != kIncrement) {
        std::fprintf(stderr, "imported %d records, %d expected\n", result.shortTrendCount, kIncrement);
        return 2;
    }
    bool ok = true;
    const double baseline = bench::bestOf(3, [&] {
        ok = ok && run(QStringLiteral("unzip"), {QStringLiteral("-p"), package});
        ok = ok && run(QStringLiteral("sqlite3"), {accumulated}, script);
    }, freshCopy);
    if (!ok)
        return 2;
    return bench::report("import package 100k into 1M", ours, "unzip -p + sqlite3 shell", baseline, 2.0);
}
