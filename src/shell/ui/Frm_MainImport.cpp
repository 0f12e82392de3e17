// The main window's commands that open the import unit's dialogs, each created for the call, shown
// modally and destroyed when it closes: `Frm_ImportData`, `Frm_ImportLog` and `Frm_Options`.
// Until the import unit provides them they do nothing.
#include "shell/ui/Frm_Main.h"

namespace orv {

void Frm_Main::Action_ImportNewVesselDataExecute() {}

void Frm_Main::Action_ImportLogExecute() {}

void Frm_Main::Action_OptionExecute() {}

}  // namespace orv
