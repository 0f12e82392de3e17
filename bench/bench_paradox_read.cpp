// Reading a 1,000,000-record Paradox table (timestamp key, 30 number fields, 16 KiB blocks) with
// our reader, against `cat` of the same file (warm cache) and against pxlib. Best of 3 runs each.
// The table is written once with our writer into the temporary folder and kept between runs.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <sys/resource.h>

#include "store/EngineError.h"
#include "store/paradox/Paradox.h"

#ifdef ORV_HAVE_PXLIB
extern "C" {
#include <paradox.h>
}
#endif

using namespace orv::store;

namespace {

constexpr int kRecords = 1000000;
constexpr int kNumberFields = 30;
constexpr double kPxlibRunLimit = 30.0;  // seconds: fewer than 3 pxlib runs when one takes longer

FieldDefs benchFields()
{
    FieldDefs fields = {{QStringLiteral("Stamp"), FieldType::DateTime, 8}};
    for (int i = 1; i <= kNumberFields; ++i)
        fields.append({QStringLiteral("Value%1").arg(i, 2, 10, QLatin1Char('0')), FieldType::Float, 8});
    return fields;
}

bool tableIsUsable(const QString& path)
{
    try {
        ParadoxReader reader(path);
        return reader.info().headerRecordCount == kRecords && reader.fields() == benchFields()
               && reader.info().blockSize == 16384;
    } catch (const EngineError&) {
        return false;
    }
}

void writeTable(const QString& path)
{
    quint64 seed = 12345;
    auto noise = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return double(seed >> 11) / double(1ull << 53);
    };
    int i = 0;
    const double start = 43831.0;  // 2020-01-01
    writeParadoxTable(path, benchFields(), 1, [&](Record& r) {
        if (i == kRecords)
            return false;
        r.resize(kNumberFields + 1);
        r[0] = start + i / 1440.0;  // one record a minute
        for (int f = 1; f <= kNumberFields; ++f)
            r[f] = f * 10.0 + noise() * 5.0 - (i % 97) * 0.01;
        ++i;
        return true;
    }, {1252, 16, 70});
}

// Best of 3 runs: wall-clock seconds, and the CPU seconds (user + system) of that run, of this
// process or of the child processes it waited for. On a loaded machine the CPU figure shows what
// the work costs when the wall clock counts time spent waiting for a processor.
struct Timing {
    double wall = 1e30;
    double cpu = 1e30;
};

double cpuSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

Timing bestOf3(const std::function<void()>& run, int who = RUSAGE_SELF, double limit = 1e30)
{
    Timing best;
    double last = 0;
    for (int k = 0; k < 3 && last < limit; ++k) {
        QElapsedTimer t;
        const double cpu0 = cpuSeconds(who);
        t.start();
        run();
        last = t.nsecsElapsed() / 1e9;
        best.wall = std::min(best.wall, last);
        best.cpu = std::min(best.cpu, cpuSeconds(who) - cpu0);
    }
    return best;
}

double ourRead(const QString& path, double& checksum)
{
    ParadoxReader reader(path);
    Record rec;
    double sum = 0;
    qint64 n = 0;
    while (reader.next(rec)) {
        // Every value is a double here: look at each one as a caller that knows its fields would.
        for (const QVariant& v : std::as_const(rec))
            if (v.isValid())
                sum += *static_cast<const double*>(v.constData());
        ++n;
    }
    if (n != kRecords)
        std::fprintf(stderr, "bench_paradox_read: read %lld records\n", n);
    checksum = sum;
    return sum;
}

void catFile(const QString& path)
{
    QProcess cat;
    cat.setStandardOutputFile(QProcess::nullDevice());
    cat.start(QStringLiteral("cat"), {path});
    cat.waitForFinished(-1);
}

#ifdef ORV_HAVE_PXLIB
double pxlibRead(const QString& path, int records)
{
    pxdoc_t* px = PX_new();
    if (PX_open_file(px, QFile::encodeName(path).constData()) < 0) {
        std::fprintf(stderr, "bench_paradox_read: pxlib cannot open the table\n");
        return 0;
    }
    const int fields = PX_get_num_fields(px);
    QByteArray buffer(PX_get_recordsize(px), '\0');
    double sum = 0;
    for (int i = 0; i < records; ++i) {
        if (!PX_get_record(px, i, buffer.data()))
            break;
        int offset = 0;
        for (int f = 0; f < fields; ++f) {
            double d = 0;
            if (PX_get_data_double(px, buffer.data() + offset, 8, &d) > 0)
                sum += d;
            offset += 8;
        }
    }
    PX_close(px);
    PX_delete(px);
    return sum;
}
#endif

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString dir = QDir::tempPath() + QStringLiteral("/orv-bench-paradox");
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/BENCH1M.DB");
    if (!tableIsUsable(path)) {
        QElapsedTimer t;
        t.start();
        writeTable(path);
        std::printf("wrote %s (%d records, %.0f MB) with our writer in %.2f s\n", qPrintable(path), kRecords,
                    QFileInfo(path).size() / 1e6, t.nsecsElapsed() / 1e9);
    }

    catFile(path);  // warm the page cache
    double checksum = 0;
    const Timing ours = bestOf3([&] { ourRead(path, checksum); });
    const Timing cat = bestOf3([&] { catFile(path); }, RUSAGE_CHILDREN);
    const double ratio = ours.wall / cat.wall;
    std::printf("paradox read 1M: %.3f s; cat: %.3f s; ratio %.1fx (goal <= 8x)%s\n", ours.wall, cat.wall, ratio,
                ratio <= 8 ? "" : "  MISSED");
    std::printf("  cpu time: ours %.3f s, cat %.3f s, ratio %.1fx\n", ours.cpu, cat.cpu, ours.cpu / cat.cpu);

#ifdef ORV_HAVE_PXLIB
    // pxlib finds record i by walking its block list from the start, so later records cost more:
    // a part of the table scaled up would flatter it. It reads the whole table.
    const Timing pxlib = bestOf3([&] { pxlibRead(path, kRecords); }, RUSAGE_SELF, kPxlibRunLimit);
    const double speedup = pxlib.wall / ours.wall;
    std::printf("pxlib read 1M: %.2f s; pxlib/ours %.1fx (goal >= 20x)%s\n", pxlib.wall, speedup,
                speedup >= 20 ? "" : "  MISSED");
    std::printf("  cpu time: pxlib %.2f s, ours %.3f s, ratio %.1fx\n", pxlib.cpu, ours.cpu, pxlib.cpu / ours.cpu);
#else
    std::printf("pxlib read 1M: not measured (pxlib not found at build time)\n");
#endif
    std::printf("checksum %.6g\n", checksum);
    return 0;
}
