// `ImportPackage` of one vessel data package carrying a 100,000-record short trend increment (30
// number fields, a Paradox table as the vessels send it) into a 1,000,000-record accumulated table,
// against `unzip -p` of the package plus the sqlite3 shell inserting the same rows in one
// transaction. A fresh copy of the accumulated table for every run; best of 3.
#include <QCoreApplication>
#include <QProcess>
#include <cmath>

#include "BenchInstallation.h"
#include "import/AutoImport.h"
#include "import/PackageImport.h"
#include "import/ZipWriter.h"
#include "store/CsvDump.h"
#include "store/paradox/Paradox.h"

using namespace orv;

namespace {

constexpr int kAccumulated = 1000000;
constexpr int kIncrement = 100000;
constexpr qint64 kStepMs = 60000;
const QString kAccumulatedFile = QStringLiteral("ORVOfficeTab_LoggingHistory.DB");

TDateTime timeAt(qint64 ms) { return double(ms / 86400000) + double(ms % 86400000) / kMsPerDay; }

class Monitor : public ImportMonitor {
public:
    void RefreshVesselView() override {}
};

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
    bench::BenchInstallation inst;

    // The accumulated table, the package with the increment that follows it, and the same rows as
    // SQL for the shell (one INSERT per row).
    QElapsedTimer gen;
    gen.start();
    const qint64 startMs = std::llround(EncodeDate(2020, 1, 1) * kMsPerDay);
    const qint64 incrementMs = startMs + kAccumulated * kStepMs;
    const QString master = inst.root + QStringLiteral("master.DB");
    bench::fillTrendTable(master, store::fld::LogTime, kAccumulated, [&](qint64 r) { return timeAt(startMs + r * kStepMs); });
    const QString incPath = inst.root + QStringLiteral("ORVDataTab_LoggingHistory_Inc.DB");
    store::FieldDefs fields = bench::trendFields();
    fields[0].name = store::fld::LogTime;
    qint64 n = 0;
    store::writeParadoxTable(incPath, fields, 1, [&](store::Record& rec) {
        if (n == kIncrement)
            return false;
        rec.resize(bench::kFloatFields + 1);
        rec[0] = timeAt(incrementMs + n * kStepMs);
        for (int i = 1; i <= bench::kFloatFields; ++i)
            rec[i] = bench::trendValue(n, i);
        ++n;
        return true;
    });
    const QString package = inst.root + QStringLiteral("ORVBench_20200101_000000.zip");
    if (writeZip(package, {{QStringLiteral("ORVDataTab_LoggingHistory_Inc.DB"), incPath, {}, {}, false},
                           {QStringLiteral("ORVDataTab_LoggingHistory_Inc.VAL"), {}, QByteArray("VAL"), {}, false}})
        != ZipResult::Success)
        return 2;
    const QString script = inst.root + QStringLiteral("insert.sql");
    {
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly))
            return 2;
        QByteArray text = "BEGIN;\n";
        for (qint64 r = 0; r < kIncrement; ++r) {
            text += "INSERT INTO orv_data VALUES(" + store::shortestNumberText(timeAt(incrementMs + r * kStepMs)).toLatin1();
            for (int i = 1; i <= bench::kFloatFields; ++i)
                text += ',' + store::shortestNumberText(bench::trendValue(r, i)).toLatin1();
            text += ");\n";
            if (text.size() > (1 << 20)) {
                f.write(text);
                text.clear();
            }
        }
        f.write(text + "COMMIT;\n");
    }
    std::printf("generated %d + %d records and the package (%lld bytes) in %.1f s\n", kAccumulated, kIncrement,
                QFileInfo(package).size(), gen.elapsed() / 1000.0);

    store::DM_System& dm = inst.start();
    Monitor monitor;
    PackageImport result;
    const auto fresh = [&] { inst.freshCopy(master, kAccumulatedFile); };
    const double ours = bench::bestOf(3, [&] { result = ImportPackage(dm, inst.root, QFileInfo(package).fileName(), monitor); },
                                      fresh);
    if (result.shortTrendCount != kIncrement) {
        std::fprintf(stderr, "imported %d records, %d expected\n", result.shortTrendCount, kIncrement);
        return 2;
    }
    bool ok = true;
    const double baseline = bench::bestOf(3, [&] {
        ok = ok && run(QStringLiteral("unzip"), {QStringLiteral("-p"), package});
        ok = ok && run(QStringLiteral("sqlite3"), {inst.vesselDir + kAccumulatedFile}, script);
    }, fresh);
    if (!ok)
        return 2;
    return bench::report("import package 100k into 1M", ours, "unzip -p + sqlite3 shell", baseline, 2.0);
}
