// The trend unit's commands of the main window: the long and short trend setup dialogs (each
// created for the call, shown modally and destroyed when it closes) and the two snapshot prints.
// Also the unit's program-wide state that outlives the dialogs: the remembered short trend period
// and the snapshot report.
#pragma once
#include <QString>

#include "trends/SetupLoggingHistory.h"

class QAction;
class QWidget;

namespace orv::store {
class DM_System;
}

namespace orv::trends {

class TrendWindow;

struct TrendActions {
    QAction* setupLT = nullptr;  // Action_SetupLT
    QAction* setupLH = nullptr;  // Action_SetupLH
    QAction* printLT = nullptr;  // Action_PrintLT
    QAction* printLH = nullptr;  // Action_PrintLH
};

// Connects the actions to their commands.
void wireTrendCommands(const TrendActions& actions, store::DM_System& dm, TrendWindow& window, QWidget* parent);

// The setup commands: the information message for a vessel without that trend's data, otherwise
// the dialog.
void setupLongTrendCommand(store::DM_System& dm, TrendWindow& window);
void setupLoggingHistoryCommand(store::DM_System& dm, TrendWindow& window);
// The dialogs alone.
void openSetupLongTrend(store::DM_System& dm, TrendWindow& window);
void openSetupLoggingHistory(store::DM_System& dm, TrendWindow& window);

// The snapshot prints ("LT" or "LH"): the chart shown, printed as one page on the current printer.
// Into a file (the printer's "Print to File", or without a printer a PDF file in the vessel folder's
// "Export" folder), never over an earlier one, and an information message says where.
void printSnapshotCommand(store::DM_System& dm, TrendWindow& window, const QString& snapshotKind);
// Where that PDF file goes.
QString snapshotPdfPath(store::DM_System& dm, const QString& snapshotKind);

// `LHSavedPeriodStart` and `LHSavedPeriodEnd`: the last specific short trend period that passed
// validation; 0 at start, kept for the program's run, across vessel changes.
SavedPeriod& LHSavedPeriod();

}  // namespace orv::trends
