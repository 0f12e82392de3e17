// The texts and requests of the main window's commands that need no window: the trend setup
// commands' messages for a vessel without trend data, and the help commands' requests to the help
// file in the program's folder.
#pragma once
#include <QString>

namespace orv {

inline const QString kNoLongTrendDataMessage =
    QStringLiteral("There is no Long Trend Data available for this vessel. ") + QLatin1Char('\r')
    + QStringLiteral("Please make sure the vessel crew selects the 'Long Trend' option before exporting data.");
inline const QString kNoShortTrendDataMessage =
    QStringLiteral("There is no Short Trend Data available for this vessel. ") + QLatin1Char('\r')
    + QStringLiteral("Please make sure the vessel crew selects the 'Short Trend' option before exporting data.")
    + QLatin1Char('\r')
    + QStringLiteral("Please be informed including 'Short Trend' data may increase the export file size considerable.");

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
