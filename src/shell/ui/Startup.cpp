#include "shell/ui/Startup.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "base/ErrorHandler.h"
#include "shell/SingleInstance.h"
#include "shell/ui/Frm_Main.h"
#include "shell/ui/QtPrompts.h"
#include "store/DM_System.h"

namespace orv {

namespace {

bool g_screenshotTaken = false;

// Closes every modal dialog (so that a start-up dialog's loop returns) and ends the program.
void closeModalsAndQuit()
{
    for (int guard = 0; guard < 50; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(QDialog::Rejected);
        else
            modal->close();
    }
    QCoreApplication::exit(0);
}

// After the screenshot, dialogs that the rest of the start-up opens are closed as they appear.
void keepClosingModals()
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, qApp, closeModalsAndQuit);
    timer->start(50);
}

void armScreenshot()
{
    const QString path = qEnvironmentVariable("ORV_SCREENSHOT");
    if (path.isEmpty())
        return;
    bool ok = false;
    int delay = qEnvironmentVariableIntValue("ORV_SCREENSHOT_DELAY_MS", &ok);
    if (!ok || delay < 0)
        delay = 4000;
    // Half-way, the start-up's vessel selection is answered with its first vessel, so that the
    // shot shows a vessel's data (and its import, while it runs).
    QTimer::singleShot(delay / 2, qApp, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == QLatin1String("Frm_SelectVessel"))
            if (auto* ok = modal->findChild<QAbstractButton*>(QStringLiteral("Cmd_Ok")))
                ok->click();
    });
    QTimer::singleShot(delay, qApp, [path] {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            screen->grabWindow(0).save(path, "PNG");
        g_screenshotTaken = true;
        closeModalsAndQuit();
        keepClosingModals();
    });
}

}  // namespace

OrvApplication::OrvApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool OrvApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        HandleException(e);
    }
    return false;
}

int RunOfficeProgram(OrvApplication& app)
{
    // 1.
    app.setApplicationName(kSingleInstanceName);
    // 2. A second start ends silently.
    SingleInstance instance;
    if (!instance.tryAcquire())
        return 0;
    QtPrompts prompts;
    Prompts::setInstance(&prompts);
    armScreenshot();

    // 3. The data module first: without the program database the program cannot run.
    store::DM_System dm;
    try {
        dm.DM_SystemCreate();
    } catch (const std::exception& e) {
        HandleException(e);
        Prompts::setInstance(nullptr);
        return 1;
    }
    int code = 0;
    {
        Frm_Main main(dm);
        // 4.
        main.show();
        QCoreApplication::processEvents();
        // 5.
        if (!g_screenshotTaken)
            RunHandled([&] { main.Action_SelectVesselExecute(); });
        // 6.
        if (!g_screenshotTaken)
            code = app.exec();
    }
    Prompts::setInstance(nullptr);
    instance.release();
    return code;
}

}  // namespace orv
