// The main window's commands that open the import unit's dialogs, each created for the call, shown
// modally and destroyed when it closes: `Frm_ImportData`, `Frm_ImportLog` and `Frm_Options`.
#include "import/ui/Frm_ImportData.h"
#include "import/ui/Frm_ImportLog.h"
#include "shell/ui/Frm_Main.h"
#include "vessels/ui/Frm_Options.h"

namespace orv {

void Frm_Main::Action_ImportNewVesselDataExecute()
{
    Frm_ImportData dialog(m_dm, *this, this);
    dialog.exec();
}

void Frm_Main::Action_ImportLogExecute()
{
    Frm_ImportLog dialog(m_dm, this);
    dialog.exec();
}

void Frm_Main::Action_OptionExecute()
{
    Frm_Options dialog(m_dm, this);
    dialog.exec();
}

}  // namespace orv
