// libFuzzer target of the Paradox reader. The input is a .DB file, optionally followed by the
// marker "ORVMEMO!" and the table's .MB file; the table is opened and read whole, then from the
// middle on. Typed engine
// errors are the expected outcome of bad input; anything else (a crash, a sanitizer report, a
// hang caught by -timeout) is a fault.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "store/EngineError.h"
#include "store/paradox/Paradox.h"

namespace {

const char kMemoMarker[] = "ORVMEMO!";

// Files live on tmpfs when there is one: rewriting a file many thousand times on a disk is slow.
QTemporaryDir& workDir()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/orv-fuzz-XXXXXX")
                                                                        : QDir::tempPath() + QStringLiteral("/orv-fuzz-XXXXXX"));
    return dir;
}

void writeFile(const QString& path, const char* data, qsizetype size)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(data, size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype marker = input.indexOf(kMemoMarker);
    const QString db = workDir().filePath(QStringLiteral("FUZZ.DB"));
    const QString mb = workDir().filePath(QStringLiteral("FUZZ.MB"));
    if (marker < 0) {
        writeFile(db, input.constData(), input.size());
        QFile::remove(mb);
    } else {
        const qsizetype memoStart = marker + qsizetype(sizeof kMemoMarker) - 1;
        writeFile(db, input.constData(), marker);
        writeFile(mb, input.constData() + memoStart, input.size() - memoStart);
    }

    orv::store::ParadoxReader::looksLikeParadox(db);
    try {
        orv::store::ParadoxReader reader(db);
        // Inputs of odd length read the values of a missing memo file as empty.
        reader.setMissingMemoValuesEmpty(size % 2 == 1);
        orv::store::Record rec;
        qint64 chars = 0;
        while (reader.next(rec))
            for (const QVariant& v : rec)
                chars += v.toString().size();
        // Then from the middle on, by numbers.
        double sum = 0;
        if (reader.seek(reader.recordCount() / 2))
            while (reader.next())
                for (int f = 0; f < reader.fields().size(); ++f)
                    sum += reader.isNull(f) ? 0 : reader.number(f);
        (void)chars;
        (void)sum;
    } catch (const orv::store::EngineError&) {
    }
    return 0;
}
