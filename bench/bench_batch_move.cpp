// The batch move of 200,000 records (native source) into a 1,000,000-record trend table, against the
// sqlite3 shell inserting the same rows from the attached source in one transaction. A fresh copy of
// the destination for every run; best of 3.
#include <QCoreApplication>

#include "BenchTables.h"

using namespace orv;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchFolder folder;

    const TDateTime start = EncodeDate(2020, 1, 1);
    const QString dest = folder.path(QStringLiteral("ORVOfficeTab_LongTrend.DB"));
    QElapsedTimer gen;
    gen.start();
    const QString master = folder.makeTrendTable(QStringLiteral("master.DB"), 1000000, start);
    const QString src = folder.makeTrendTable(QStringLiteral("ORVDataTab_LongTrend_Inc.DB"), 200000, start + 1000000 / 1440.0);
    std::printf("generated 1,000,000 + 200,000 records in %.1f s\n", gen.elapsed() / 1000.0);

    auto freshCopy = [&] {
        QFile::remove(dest);
        QFile::copy(master, dest);
    };
    int moved = 0;
    const double ours = bench::bestOf(3, [&] {
        store::Table inc(&folder.session, folder.alias, QStringLiteral("ORVDataTab_LongTrend_Inc.DB"));
        store::Table acc(&folder.session, folder.alias, QStringLiteral("ORVOfficeTab_LongTrend.DB"));
        inc.Open();
        acc.Open();
        store::BatchMove bm;
        bm.setSource(&inc);
        bm.setDestination(&acc);
        bm.Execute();
        moved = bm.movedCount();
    }, freshCopy);
    const double shell = bench::bestOf(3, [&] {
        bench::sqliteShell(dest, QStringLiteral("ATTACH '%1' AS s; BEGIN; INSERT INTO main.orv_data SELECT * FROM s.orv_data; COMMIT;").arg(src));
    }, freshCopy);
    std::printf("moved records: %d\n", moved);
    return bench::report("batch move 200k into 1M", ours, "sqlite3 shell", shell, 2.0);
}
