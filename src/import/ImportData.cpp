#include "import/ImportData.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <utility>

#include "import/ImportLog.h"
#include "import/MergeIncrement.h"
#include "import/Retention.h"
#include "import/ZipArchive.h"
#include "base/ErrorHandler.h"
#include "base/Prompts.h"
#include "store/DM_System.h"
#include "store/FileNames.h"

namespace orv {

using store::DM_System;
namespace fld = store::fld;

namespace {

// Deletes the package's table files when the import of a package ends, however it ends.
class PackageCleanUp {
public:
    explicit PackageCleanUp(QString dir) : m_dir(std::move(dir)) {}
    ~PackageCleanUp() { DeletePackageTables(m_dir); }
    PackageCleanUp(const PackageCleanUp&) = delete;
    PackageCleanUp& operator=(const PackageCleanUp&) = delete;

private:
    QString m_dir;
};

// How the automatic and the manual import differ while a package is imported.
struct ImportTexts {
    QString importing;
    QStringList unzipped;  // shown one after the other once the package is unzipped
    QString nothingNew;
};

const ImportTexts& automaticTexts()
{
    static const ImportTexts t{kStatusImporting, {kStatusUnzipOk}, kStatusNothingNew};
    return t;
}

const ImportTexts& manualTexts()
{
    static const ImportTexts t{kStatusImportingManual, {kStatusUnzipOk, kStatusExtracting}, kStatusNothingNewManual};
    return t;
}

PackageImport importOne(DM_System& dm, const QString& packagePath, ImportMonitor& monitor, const ImportTexts& texts,
                        const ZipDiskRequest& diskRequest)
{
    store::ProgramState& s = dm.state();
    const QString dir = s.VesselDatabaseDir;
    const PackageCleanUp cleanUp(dir);
    PackageImport result;

    // Every table of the vessel is closed: the package may replace any file of the folder.
    dm.Session_ORVOfficeVessel().Close();
    // What an interrupted import may have left is never taken for part of this package.
    DeletePackageTables(dir);
    DeleteInterruptedWork(dir);

    // New reports, counted from the archive's directory.
    s.NewReportCount = 0;
    ZipArchive zip(packagePath);
    if (diskRequest)
        zip.setDiskRequest(diskRequest);
    zip.list(QStringLiteral("*.QRP"), [&](const ZipEntryInfo& entry) {
        if (!FileExistsNoCase(dir + entry.fileName))
            ++s.NewReportCount;
    });

    // Unzip into the vessel folder.
    zip.setProgressCallback([&monitor](int percent) { monitor.SetImportProgress(percent); });
    monitor.SetImportStatus(texts.importing);
    const ZipResult unzipped = zip.extract({QStringLiteral("*.*")}, dir);
    if (!zipSucceeded(unzipped)) {
        result.failureText = zip.lastErrorText();
        Prompts::instance().message(result.failureText);
        monitor.SetImportStatus(kStatusUnzipFailed);
        return result;
    }
    result.extracted = true;
    result.newReports = s.NewReportCount;
    for (const QString& text : texts.unzipped)
        monitor.SetImportStatus(text);

    // Both trend data sets, long trend first.
    monitor.SetImportProgress(0);
    try {
        result.longTrendCount = MergeIncrement(dm, LongTrendDataSet());
        result.shortTrendCount = MergeIncrement(dm, ShortTrendDataSet());
    } catch (const std::exception& e) {
        throw PackageImportError(QStringLiteral("The package %1 could not be imported: %2")
                                     .arg(QFileInfo(packagePath).fileName(), ErrorMessage(e)));
    }
    monitor.SetImportProgress(100);
    monitor.SetImportStatus(result.anythingNew() ? kStatusCompleted : texts.nothingNew);
    return result;
}

// Tab_Vessels on the current vessel's record (normally it is there already).
store::Table& currentVesselRecord(DM_System& dm)
{
    store::Table& vessels = dm.Tab_Vessels();
    dm.OpenTableWithRepair(vessels);
    const QString& name = dm.state().CurrentVesselName;
    if (vessels.asString(fld::VesselName) != name && !vessels.FindKey({name}))
        throw OrvError(QStringLiteral("The vessel %1 is not in the vessel list.").arg(name));
    return vessels;
}

constexpr int kStampYearBase = 1980;

}  // namespace

const QStringList& PackageTableFiles()
{
    static const QStringList files{
        QStringLiteral("ORVDataTab_LongTrend.DB"),        QStringLiteral("ORVDataTab_LongTrend_Inc.DB"),
        QStringLiteral("ORVDataTab_LongTrend_Inc.VAL"),   QStringLiteral("ORVDataTab_LoggingHistory.DB"),
        QStringLiteral("ORVDataTab_LoggingHistory_Inc.DB"), QStringLiteral("ORVDataTab_LoggingHistory_Inc.VAL"),
    };
    return files;
}

void DeletePackageTables(const QString& vesselDir)
{
    for (const QString& name : PackageTableFiles())
        QFile::remove(ResolveFileNoCase(vesselDir, name));
}

void DeleteInterruptedWork(const QString& vesselDir)
{
    const QDir folder(vesselDir.isEmpty() ? QStringLiteral(".") : vesselDir);
    const QStringList masks{QStringLiteral(".orvzip-*.part"), QStringLiteral(".ORV*.tmp-*")};
    for (const QString& name : folder.entryList(masks, QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(folder.filePath(name));
}

QString StripFileNameChars(const QString& text)
{
    QString out = text;
    for (const QChar c : QStringLiteral(" \\/:*?\"><|"))
        out.remove(c);
    return out;
}

uint32_t FileTimeStamp(const QString& path)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        return 0;
    const QDateTime t = fi.lastModified().toLocalTime();
    const QDate d = t.date();
    const QTime tm = t.time();
    if (d.year() < kStampYearBase || d.year() > kStampYearBase + 127)
        return 0;
    const uint32_t date = uint32_t(d.year() - kStampYearBase) << 9 | uint32_t(d.month()) << 5 | uint32_t(d.day());
    const uint32_t time = uint32_t(tm.hour()) << 11 | uint32_t(tm.minute()) << 5 | uint32_t(tm.second() / 2);
    return date << 16 | time;
}

TDateTime FileStampToDateTime(uint32_t stamp)
{
    if (stamp == 0)
        return 0;
    const uint32_t date = stamp >> 16;
    const uint32_t time = stamp & 0xFFFF;
    TDateTime d = 0, t = 0;
    if (!TryEncodeDate(int(date >> 9) + kStampYearBase, int(date >> 5 & 15), int(date & 31), d) ||
        !TryEncodeTime(int(time >> 11), int(time >> 5 & 63), int(time & 31) * 2, 0, t))
        return 0;
    return d + t;
}

TDateTime FileStampDateTime(const QString& path) { return FileStampToDateTime(FileTimeStamp(path)); }

QStringList SortPackagesByDate(QStringList Names, QList<uint32_t> Stamps)
{
    const int n = int(std::min(Names.size(), Stamps.size()));
    for (int pass = 0; pass < n; ++pass) {
        int inOrder = 0;
        for (int i = 0; i + 1 < n; ++i) {
            if (Stamps[i] < Stamps[i + 1]) {
                ++inOrder;
            } else {
                std::swap(Stamps[i], Stamps[i + 1]);
                Names.swapItemsAt(i, i + 1);
            }
        }
        if (inOrder == n - 1)
            break;
    }
    return Names;
}

PackageImport ImportPackage(DM_System& dm, const QString& SourceDir, const QString& FileName, ImportMonitor& monitor)
{
    return importOne(dm, SourceDir + FileName, monitor, automaticTexts(), {});
}

PackageImport ManualImportPackage(DM_System& dm, const QString& packagePath, ImportMonitor& monitor,
                                  const ZipDiskRequest& diskRequest)
{
    const PackageImport result = importOne(dm, packagePath, monitor, manualTexts(), diskRequest);
    if (!result.extracted)
        return result;
    WriteImportLog(dm, result.anythingNew() ? kLogManualImport : kStatusNothingNewManual);
    ApplyRetention(dm);
    monitor.RefreshVesselView();
    return result;
}

QString DiskPromptText(int diskNumber, const QString& drive)
{
    if (diskNumber != 0)
        return QStringLiteral("Please insert disk number ") + QString::number(diskNumber) + QStringLiteral(" into ") + drive;
    return QStringLiteral("Please insert the last disk of the spanned disk set into ") + drive;
}

void StorePackageChoice(DM_System& dm, const QString& packagePath)
{
    const QFileInfo fi(packagePath);
    store::Table& vessels = dm.Tab_Vessels();
    dm.OpenTableWithRepair(vessels);
    vessels.Edit();
    vessels.setAsString(fld::SourceDirName, IncludeTrailingSlash(fi.absolutePath()));
    vessels.setAsString(fld::SourceFileName, fi.fileName());
    vessels.setAsDateTime(fld::LastImportedFile, FileStampDateTime(packagePath));
    vessels.Post();
}

int AutoImportPackages(DM_System& dm, ImportMonitor& monitor)
{
    store::ProgramState& s = dm.state();
    store::Table& vessels = currentVesselRecord(dm);
    const QString folder = vessels.asString(fld::SourceDirName);
    const TDateTime lastImported = vessels.asDateTime(fld::LastImportedFile);  // empty: 0
    // An empty folder means the current directory.
    const QString dir = folder.isEmpty() ? QString() : IncludeTrailingSlash(folder);

    QStringList names;
    QList<uint32_t> stamps;
    const QString mask = QLatin1Char('*') + StripFileNameChars(s.CurrentVesselName) + QStringLiteral("*.ZIP");
    for (const QString& name : ListFilesNoCase(dir, mask)) {
        const uint32_t stamp = FileTimeStamp(dir + name);
        if (FileStampToDateTime(stamp) > lastImported) {
            names.append(name);
            stamps.append(stamp);
            ++s.AutoImportCount;
        }
    }
    if (names.isEmpty())
        return 0;
    const uint32_t newestStamp = *std::max_element(stamps.begin(), stamps.end());
    names = SortPackagesByDate(names, stamps);

    int unzipped = 0;
    for (const QString& name : std::as_const(names))
        if (ImportPackage(dm, dir, name, monitor).extracted)
            ++unzipped;

    if (s.AutoImportCount > 0) {
        // Retention comes before the vessel record moves on: a run that is interrupted before the
        // record is updated is repeated whole next time (the merge appends nothing twice).
        ApplyRetention(dm);
        store::Table& record = currentVesselRecord(dm);
        const QString newest = names.last();
        TDateTime stamp = FileStampDateTime(dir + newest);
        if (stamp == 0)
            stamp = FileStampToDateTime(newestStamp);
        record.Edit();
        record.setAsString(fld::SourceDirName, folder);
        record.setAsString(fld::SourceFileName, newest);
        record.setAsDateTime(fld::LastImportedFile, stamp);
        record.Post();
        WriteImportLog(dm, AutoImportLogText(s.AutoImportCount));
        monitor.RefreshVesselView();
    }
    return unzipped;
}

}  // namespace orv
