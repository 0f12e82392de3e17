// The report unit's commands of the main window: the report tabs, the report list and the buttons
// Preview, Print, Create PDF and Create Excel, connected to the archive browser, which shows the
// reports in the window's preview panel.
#pragma once
#include "reports/ui/ReportBrowser.h"

class QObject;

namespace orv::reports {

// Creates the browser (owned by `parent`), lays its preview into the window's preview panel and
// connects the controls to its handlers.
ReportBrowser* wireReportCommands(const ReportControls& controls, store::DM_System& dm, ReportWindow& window,
                                  QObject* parent);

}  // namespace orv::reports
