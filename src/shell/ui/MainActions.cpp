#include "shell/ui/MainActions.h"

#include <QAction>
#include <QApplication>
#include <QStyle>

namespace orv {

namespace {

struct ActionDef {
    QAction* MainActions::*member;
    const char* name;
    const char* category;
    const char* caption;
    bool enabled;
    const char* hint;
    QStyle::StandardPixmap image;  // SP_CustomBase: none
};

constexpr QStyle::StandardPixmap kNoImage = QStyle::SP_CustomBase;

const ActionDef kActions[] = {
    {&MainActions::Action_ImportNewVesselData, "Action_ImportNewVesselData", "File", "&Import New Vessel Data", false,
     "Import New Vessel Data", QStyle::SP_ArrowDown},
    {&MainActions::Action_SetupLT, "Action_SetupLT", "Tools", "&View Setup of Long Trend", false,
     "View Setup Page for Long Trend", QStyle::SP_FileDialogDetailedView},
    {&MainActions::Action_SelectVessel, "Action_SelectVessel", "File", "Select", true, "Select a Vessel",
     QStyle::SP_DirOpenIcon},
    {&MainActions::Action_SetupLH, "Action_SetupLH", "Tools", "View Setup of Short Trend", false, "",
     QStyle::SP_FileDialogDetailedView},
    {&MainActions::Action_PrintLH, "Action_PrintLH", "File", "Print &Short Trend Plot", false, "",
     QStyle::SP_DialogSaveButton},
    {&MainActions::Action_PrintLT, "Action_PrintLT", "File", "Print &Long Trend Plot", false, "",
     QStyle::SP_DialogSaveButton},
    {&MainActions::Action_ImportLog, "Action_ImportLog", "File", "Show Import &Log", false, "",
     QStyle::SP_FileDialogContentsView},
    {&MainActions::Action_Exit, "Action_Exit", "File", "E&xit", true, "", kNoImage},
    {&MainActions::Action_ConfigVessel, "Action_ConfigVessel", "Tools", "Config Vessel", true, "", kNoImage},
    {&MainActions::Action_Option, "Action_Option", "Tools", "&Options ...", true, "", kNoImage},
    {&MainActions::Action_Content, "Action_Content", "Help", "Content ...", true, "", QStyle::SP_DialogHelpButton},
    {&MainActions::Action_Index, "Action_Index", "Help", "Index ...", true, "", kNoImage},
    {&MainActions::Action_Search, "Action_Search", "Help", "Search ...", true, "", kNoImage},
    {&MainActions::Action_About, "Action_About", "Help", "About ...", true, "", kNoImage},
    {&MainActions::Action_PrinterDialog, "Action_PrinterDialog", "File", "Select &Printer ...", true,
     "Select printer for reports", QStyle::SP_DialogSaveButton},
    {&MainActions::Action_SetupVoyageSummary, "Action_SetupVoyageSummary", "Tools", "View Voyage Summary Data ...",
     true, "", kNoImage},
};

}  // namespace

MainActions::MainActions(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("ActionList1"));
    QStyle* style = QApplication::style();
    for (const ActionDef& def : kActions) {
        auto* action = new QAction(QString::fromLatin1(def.caption), this);
        action->setObjectName(QString::fromLatin1(def.name));
        action->setProperty("category", QString::fromLatin1(def.category));
        action->setEnabled(def.enabled);
        const QString hint = QString::fromLatin1(def.hint);
        action->setStatusTip(hint);
        // Without a hint an action shows no tooltip (Qt would fall back on the caption).
        action->setToolTip(hint);
        if (def.image != kNoImage)
            action->setIcon(style->standardIcon(def.image));
        this->*def.member = action;
        m_all.append(action);
    }
}

}  // namespace orv
