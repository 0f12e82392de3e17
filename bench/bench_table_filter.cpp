// A date-time range filter with RecordCount and a full walk reading every field of every visible
// record, over a 1,000,000-record trend table (timestamp key + 30 floats), against the sqlite3 shell
// running the same count and SELECT on the same file.
#include <QCoreApplication>

#include "BenchTables.h"

using namespace orv;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchFolder folder;

    const QString file = QStringLiteral("ORVOfficeTab_LongTrend.DB");
    const TDateTime start = EncodeDate(2020, 1, 1);
    QElapsedTimer gen;
    gen.start();
    const QString path = folder.makeTrendTable(file, 1000000, start);
    std::printf("generated 1,000,000 records in %.1f s\n", gen.elapsed() / 1000.0);

    // 2020-03-01 .. 2021-09-30, as the long trend plot writes the period.
    const TDateTime from = EncodeDate(2020, 3, 1), to = EncodeDate(2021, 9, 30);
    const QString filter = QStringLiteral("LogDate >= '%1' and LogDate <= '%2'").arg(DateToStr(from), DateToStr(to));
    const QStringList names = [] {
        QStringList n;
        for (const store::FieldDef& f : bench::trendFields())
            n << f.name;
        return n;
    }();

    int visible = 0;
    double checksum = 0;
    store::Table t(&folder.session, folder.alias, file);
    t.setReadOnly(true);
    t.Open();
    const double ours = bench::bestOf(3, [&] {
        t.setFilter(filter);
        t.setFiltered(true);
        visible = t.RecordCount();
        checksum = 0;
        for (t.First(); !t.eof(); t.Next())
            for (const QString& n : names)
                checksum += t.asFloat(n);
        t.setFiltered(false);
    });
    const QString where = QStringLiteral(" FROM orv_data WHERE LogDate >= %1 AND LogDate <= %2").arg(from).arg(to);
    const double shell = bench::bestOf(3, [&] {
        bench::sqliteShell(path, QStringLiteral("SELECT COUNT(*)") + where + QStringLiteral("; SELECT *") + where + QLatin1Char(';'));
    });
    std::printf("visible records: %d (checksum %.6g)\n", visible, checksum);
    return bench::report("filter + count + walk, 1M records", ours, "sqlite3 shell", shell, 2.0);
}
