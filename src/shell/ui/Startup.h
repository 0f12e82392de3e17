// The program's start: the application object with the default error handler, the
// single-instance guard, the data module, the main window and the first vessel selection.
#pragma once
#include <QApplication>

namespace orv {

// An error that escapes an event handler is shown in an error box and the program goes on.
class OrvApplication : public QApplication {
    Q_OBJECT
public:
    OrvApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs the program; returns the exit code. A second start returns 0 at once, without a window.
// With ORV_SCREENSHOT set, the whole screen is saved into that PNG file after
// ORV_SCREENSHOT_DELAY_MS milliseconds (default 4000) and the program ends; half-way, an open vessel
// selection is answered with its first vessel.
int RunOfficeProgram(OrvApplication& app);

}  // namespace orv
