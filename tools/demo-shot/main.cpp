// The program as `make run` starts it without a display, and as the start-up tests start it: the
// office program whose whole screen is saved into the PNG file named by ORV_SCREENSHOT after
// ORV_SCREENSHOT_DELAY_MS milliseconds (default 4000), after which it ends; half-way, an open vessel
// selection is answered with its first vessel, so that the shot shows a vessel's data.
#include <QAbstractButton>
#include <QDialog>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "shell/ui/Startup.h"

namespace {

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
        closeModalsAndQuit();
        keepClosingModals();
    });
}

}  // namespace

int main(int argc, char** argv)
{
    orv::OrvApplication app(argc, argv);
    return orv::runOfficeProgram(app, armScreenshot);
}
