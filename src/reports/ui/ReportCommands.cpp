#include "reports/ui/ReportCommands.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabBar>

#include "base/ui/Command.h"

namespace orv::reports {

ReportBrowser* wireReportCommands(const ReportControls& controls, store::DM_System& dm, ReportWindow& window,
                                  QObject* parent)
{
    auto* browser = new ReportBrowser(controls, dm, window, parent);
    connectCommand(controls.TabControl_Reports, &QTabBar::currentChanged, browser,
                   [browser] { browser->TabControl_ReportsChange(); });
    connectCommand(controls.FileLst_Reports, &QListWidget::itemClicked, browser, &ReportBrowser::listItemClicked);
    connectCommand(controls.FileLst_Reports, &QListWidget::currentRowChanged, browser,
                   [browser] { browser->listRowChanged(); });
    const QList<QPair<QPushButton*, void (ReportBrowser::*)()>> buttons = {
        {controls.Cmd_Preview, &ReportBrowser::Cmd_PreviewClick},
        {controls.Cmd_Print, &ReportBrowser::Cmd_PrintClick},
        {controls.Cmd_CreatePDF, &ReportBrowser::Cmd_CreatePDFClick},
        {controls.Cmd_CreateExcel, &ReportBrowser::Cmd_CreateExcelClick},
    };
    for (const auto& [button, handler] : buttons)
        connectCommand(button, &QPushButton::clicked, browser, handler);
    return browser;
}

}  // namespace orv::reports
