// Helpers of the table engine benchmarks: big trend tables generated fast, timing, and the sqlite3
// command-line shell as the baseline.
#pragma once
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

#include "store/DateTime.h"
#include "store/FieldDef.h"
#include "store/FormatSettings.h"
#include "store/Session.h"
#include "store/Table.h"

namespace orv::bench {

constexpr int kFloatFields = 30;

inline store::FieldDefs trendFields()
{
    store::FieldDefs f{{QStringLiteral("LogDate"), store::FieldType::DateTime, 0}};
    for (int i = 1; i <= kFloatFields; ++i)
        f << store::FieldDef{QStringLiteral("Var %1").arg(i), store::FieldType::Float, 0};
    return f;
}

// The float values of record `r` of a generated trend table, field i = 1..30.
inline double trendValue(qint64 r, int i) { return (r % 1000) * 0.125 + i; }

// Creates a trend table at `path` through the engine (the key field `key`, then 30 float fields) and
// fills it directly in one transaction: record r has the key keyAt(r) and the values trendValue(r, i).
inline void fillTrendTable(const QString& path, const QString& key, qint64 count,
                           const std::function<TDateTime(qint64)>& keyAt)
{
    store::FieldDefs fields = trendFields();
    fields[0].name = key;
    store::Table t(nullptr, QString(), path);
    t.setFieldDefs(fields);
    t.setPrimaryKey({key});
    t.CreateTable();
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    QString marks = QStringLiteral("?");
    for (int i = 0; i < kFloatFields; ++i)
        marks += QStringLiteral(",?");
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, QStringLiteral("INSERT INTO orv_data VALUES(%1)").arg(marks).toUtf8().constData(), -1, &ins, nullptr);
    for (qint64 r = 0; r < count; ++r) {
        sqlite3_bind_double(ins, 1, keyAt(r));
        for (int i = 1; i <= kFloatFields; ++i)
            sqlite3_bind_double(ins, i + 1, trendValue(r, i));
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// A temporary folder named by the alias "Bench" (its own engine configuration), a session on it,
// and fixed English formats.
struct BenchFolder {
    QTemporaryDir dir;
    QString alias = QStringLiteral("Bench");
    store::Session session{QStringLiteral("bench")};

    BenchFolder()
    {
        FormatSettings::setCurrent(FormatSettings::english());
        const QString cfg = dir.filePath(QStringLiteral("engine.cfg"));
        store::AliasRegistry::writeConfig(cfg, {{alias, dir.path() + QLatin1Char('/')}});
        store::AliasRegistry::instance().load(cfg);
    }
    QString path(const QString& file) const { return dir.filePath(file); }

    // Creates `file` through the engine, then fills it directly in one transaction: `count` records
    // one minute apart from `start`, 30 float values each. Returns its path.
    QString makeTrendTable(const QString& file, int count, TDateTime start)
    {
        const QString path = this->path(file);
        fillTrendTable(path, QStringLiteral("LogDate"), count, [start](qint64 r) { return start + r / 1440.0; });
        return path;
    }
};

// Best wall time of `runs` calls, in seconds; `prepare` runs untimed before each.
inline double bestOf(int runs, const std::function<void()>& fn, const std::function<void()>& prepare = {})
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer t;
        t.start();
        fn();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

// Runs the sqlite3 shell on a database with the given SQL, output discarded.
inline void sqliteShell(const QString& dbPath, const QString& sql)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("sqlite3"), {dbPath, sql});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 failed: %s\n", p.readAllStandardError().constData());
        std::exit(2);
    }
}

inline int report(const char* what, double ours, const char* baselineName, double baseline, double goal)
{
    const double ratio = ours / baseline;
    std::printf("%s: %.2f s; %s: %.2f s; ratio %.2fx (goal <= %gx)\n", what, ours, baselineName, baseline, ratio, goal);
    std::fflush(stdout);
    return ratio <= goal ? 0 : 1;
}

}  // namespace orv::bench
