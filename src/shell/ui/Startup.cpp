#include "shell/ui/Startup.h"

#include <cstdio>

#include "base/ErrorHandler.h"
#include "shell/SingleInstance.h"
#include "shell/ui/Frm_Main.h"
#include "shell/ui/Frm_Setup.h"
#include "shell/ui/Frm_TableUtility.h"
#include "shell/ui/QtPrompts.h"
#include "store/DM_System.h"

namespace orv {

OrvApplication::OrvApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool OrvApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        handleException(e);
    }
    return false;
}

int runOfficeProgram(OrvApplication& app, const std::function<void()>& started)
{
    // 1.
    app.setApplicationName(kSingleInstanceName);
    // 2. A second start ends without a window; its log (standard error) says which process runs.
    SingleInstance instance;
    if (!instance.tryAcquire()) {
        instance.requestRaise();  // the running program comes to the front
        std::fprintf(stderr, "%s\n", instance.alreadyRunningMessage().toLocal8Bit().constData());
        return 0;
    }
    QtPrompts prompts;
    Prompts::setInstance(&prompts);
    if (started)
        started();

    // 3. Without an engine configuration, or with one whose program database is gone, the setup
    // dialog makes an installation the user's first; cancelled, the program ends.
    const store::ConfigPlaces places = store::currentConfigPlaces();
    const QString reason = setupReason(places);
    if (!reason.isEmpty()) {
        Frm_Setup setup(reason, places);
        if (setup.exec() != QDialog::Accepted) {
            Prompts::setInstance(nullptr);
            return 0;
        }
    }

    // The data module first: without the program database the program cannot run.
    store::DM_System dm;
    dm.RepairTable = [](const QString& path) { RepairTable(path, false); };
    try {
        dm.DM_SystemCreate();
    } catch (const std::exception& e) {
        handleException(e);
        Prompts::setInstance(nullptr);
        return 1;
    }
    int code = 0;
    {
        Frm_Main main(dm);
        // 4.
        main.show();
        instance.watchRaiseRequests([&main] {
            if (main.isMinimized())
                main.showNormal();
            main.raise();
            main.activateWindow();
        });
        QCoreApplication::processEvents();
        // 5.
        runHandled([&] { main.Action_SelectVesselExecute(); });
        // 6.
        code = app.exec();
    }
    Prompts::setInstance(nullptr);
    instance.release();
    return code;
}

}  // namespace orv
