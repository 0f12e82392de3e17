// The texts and requests of the main window's own commands that need no window: the help commands'
// requests to the help file in the program's folder. The units' commands keep their texts in their
// units (the trend setup messages in trends/SetupLongTrend.h and trends/SetupLoggingHistory.h).
#pragma once
#include <QString>

namespace orv {

// The help file in the program's folder.
inline const QString kHelpFileName = QStringLiteral("ORV_Office.CHM");
inline const QString kHelpNotFoundMessage =
    QStringLiteral("The Help system could not be initiated, can not find the specified helpfile : ");

// The help commands' topic and window type: contents, index and search.
inline const QString kHelpContentsSuffix = QStringLiteral("::/About.htm>ORV");
inline const QString kHelpIndexSuffix = QStringLiteral("::/About.htm>ORVIndex");
inline const QString kHelpSearchSuffix = QStringLiteral("::/About.htm>ORVSearch");

// ProgramDir + "ORV_Office.CHM".
inline QString helpFilePath(const QString& programDir) { return programDir + kHelpFileName; }

}  // namespace orv
