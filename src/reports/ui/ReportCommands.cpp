#include "reports/ui/ReportCommands.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabBar>

namespace orv::reports {

ReportBrowser* wireReportCommands(const ReportControls& controls, store::DM_System& dm, ReportWindow& window,
                                  QObject* parent)
{
    auto* browser = new ReportBrowser(controls, dm, window, parent);
    QObject::connect(controls.TabControl_Reports, &QTabBar::currentChanged, browser,
                     [browser] { browser->TabControl_ReportsChange(); });
    QObject::connect(controls.FileLst_Reports, &QListWidget::itemClicked, browser, &ReportBrowser::listItemClicked);
    QObject::connect(controls.FileLst_Reports, &QListWidget::currentRowChanged, browser,
                     [browser] { browser->listRowChanged(); });
    const QList<QPair<QPushButton*, void (ReportBrowser::*)()>> buttons = {
        {controls.Cmd_Preview, &ReportBrowser::Cmd_PreviewClick},
        {controls.Cmd_Print, &ReportBrowser::Cmd_PrintClick},
        {controls.Cmd_CreatePDF, &ReportBrowser::Cmd_CreatePDFClick},
        {controls.Cmd_CreateExcel, &ReportBrowser::Cmd_CreateExcelClick},
    };
    for (const auto& [button, handler] : buttons)
        QObject::connect(button, &QPushButton::clicked, browser, handler);
    return browser;
}

}  // namespace orv::reports
