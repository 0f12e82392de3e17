// Helpers of the Paradox tests: the sample folder, copies into a temporary folder, whole-table reads.
#pragma once
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "store/Paradox.h"

namespace orv::test {

// $ORV_SAMPLES_DIR/paradox, or empty when the samples are absent.
inline QString paradoxSamplesDir()
{
    const QString dir = qEnvironmentVariable("ORV_SAMPLES_DIR") + QStringLiteral("/paradox");
    return QDir(dir).exists() ? dir : QString();
}

#define ORV_REQUIRE_PARADOX_SAMPLES(dir)                                                      \
    const QString dir = ::orv::test::paradoxSamplesDir();                                     \
    if (dir.isEmpty())                                                                        \
    GTEST_SKIP() << "Paradox samples not found: set ORV_SAMPLES_DIR to the samples folder"

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

inline std::vector<store::Record> readAllRecords(const QString& path)
{
    store::ParadoxReader reader(path);
    std::vector<store::Record> all;
    store::Record rec;
    while (reader.next(rec))
        all.push_back(rec);
    return all;
}

}  // namespace orv::test
