#include "base/ui/BusyButtons.h"

#include <QCoreApplication>
#include <QWidget>

#include "base/ErrorHandler.h"

namespace orv {

void runWithButtonsOff(const QList<QWidget*>& buttons, const std::function<void()>& command)
{
    for (QWidget* b : buttons)
        b->setEnabled(false);
    runHandled(command);
    QCoreApplication::processEvents();
}

}  // namespace orv
