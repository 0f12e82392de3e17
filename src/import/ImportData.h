// Importing vessel data packages into the current vessel: one package (`ImportPackage`, and the
// manual import's variant), and the automatic import of every newer package in the vessel's source
// folder (`AutoImportPackages`). Progress and status texts go to an `ImportMonitor`, which the
// main window, the manual import dialog and the command-line tool implement.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "import/ZipResult.h"
#include "store/DateTime.h"
#include "store/EngineError.h"

namespace orv::store {
class DM_System;
}

namespace orv {

// Status texts of the automatic import.
inline const QString kStatusImporting = QStringLiteral("Importing data ...");
inline const QString kStatusUnzipFailed = QStringLiteral("Unzip operation FAILED.");
inline const QString kStatusUnzipOk = QStringLiteral("Unzip operation successful.");
inline const QString kStatusCompleted = QStringLiteral("Importing New Vessel Data completed successfully.");
inline const QString kStatusNothingNew = QStringLiteral("No new data was imported !");
// Status texts of the manual import (and its log texts).
inline const QString kStatusImportingManual = QStringLiteral("Importing data, please wait ...");
inline const QString kStatusExtracting = QStringLiteral("Extracting data , please wait ...");
inline const QString kStatusNothingNewManual = QStringLiteral("No new data was imported!");
inline const QString kLogManualImport = QStringLiteral("New data manually imported.");

// The package's table files deleted from the vessel folder after every import attempt.
const QStringList& PackageTableFiles();

// Where an import shows what it does.
class ImportMonitor {
public:
    virtual ~ImportMonitor() = default;
    // Lbl_Status.
    virtual void SetImportStatus(const QString& text) { (void)text; }
    // ProgressBar_Import, 0 to 100; lets pending window messages run.
    virtual void SetImportProgress(int percent) { (void)percent; }
    // Brings the main window up to date after an import.
    virtual void RefreshVesselView() = 0;
};

// The text without blanks and without \ / : * ? " > < | ("M/V Nord Star" -> "MVNordStar").
QString StripFileNameChars(const QString& text);

// A file's packed time stamp: the last-modification date and time in local time with two-second
// resolution, the date in the upper 16 bits and the time in the lower (numeric order is time
// order). 0 when the file does not exist or its time lies outside 1980..2107.
uint32_t FileTimeStamp(const QString& path);
TDateTime FileStampToDateTime(uint32_t stamp);  // 0 for 0
// The file's packed time stamp as a date-time (even seconds); 0 when missing.
TDateTime FileStampDateTime(const QString& path);

// Orders the names by their stamps, oldest first (`Names` and `Stamps` of equal length), with the
// pairwise exchange passes of the vessels' program: equal stamps are swapped at every visit.
QStringList SortPackagesByDate(QStringList Names, QList<uint32_t> Stamps);

// What the import of one package found.
struct PackageImport {
    bool extracted = false;   // the package was unzipped
    QString failureText;      // the zip adapter's text when it was not
    int newReports = 0;       // NewReportCount
    int longTrendCount = 0;   // Count of the long trend merge
    int shortTrendCount = 0;  // Count of the short trend merge
    bool anythingNew() const { return newReports > 0 || longTrendCount > 0 || shortTrendCount > 0; }
};

// An error while a package was imported (a table that cannot be read, a failed merge); names the package.
class PackageImportError : public OrvError {
public:
    using OrvError::OrvError;
};

// Deletes the package's table files from the folder (missing files and failures are ignored).
void DeletePackageTables(const QString& vesselDir);
// Deletes the temporary files that an interrupted extraction or table conversion leaves behind
// (".orvzip-*.part", ".ORV*.tmp-*").
void DeleteInterruptedWork(const QString& vesselDir);

// Imports one package of the automatic import into the current vessel folder: counts its new
// reports, unzips it (progress to the monitor), merges both trend data sets, and deletes the
// package's table files in every case (before the unzip as well, so that files an interrupted
// import left are never merged with this package). A failed unzip shows the zip text in a message box and
// returns normally; an error of the merge propagates (as PackageImportError) after the clean-up.
PackageImport ImportPackage(store::DM_System& dm, const QString& SourceDir, const QString& FileName,
                            ImportMonitor& monitor);

// The manual import of one package (after the user confirmed it): the same steps with the
// manual import's texts, the disk request for spanned archives, and afterwards one import log
// record, the retention and the refresh (only when the package was unzipped).
PackageImport ManualImportPackage(store::DM_System& dm, const QString& packagePath, ImportMonitor& monitor,
                                  const ZipDiskRequest& diskRequest = {});

// The manual import's request for a disk of a spanned archive; `drive` is where the archive lies.
QString DiskPromptText(int diskNumber, const QString& drive);

// Stores a chosen package as the vessel's source: `SourceDirName` (folder with trailing "/"),
// `SourceFileName` and `LastImportedFile` (its time stamp) of the current record of Tab_Vessels.
void StorePackageChoice(store::DM_System& dm, const QString& packagePath);

// The automatic import of the current vessel (the current record of Tab_Vessels): every package in
// `SourceDirName` matching "*" + stripped vessel name + "*.ZIP" and newer than `LastImportedFile`,
// oldest first. When any was found: retention, the vessel record, one import log record and the
// refresh. Counts the packages in `AutoImportCount` (the caller sets it to 0). Returns the number
// of packages that were unzipped.
int AutoImportPackages(store::DM_System& dm, ImportMonitor& monitor);

}  // namespace orv
