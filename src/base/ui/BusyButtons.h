// A command that composes something while its buttons wait: the buttons are off for its whole run,
// so that the second click of a double click, which waits in the event queue meanwhile, does not
// run it again.
#pragma once
#include <QList>
#include <functional>

class QWidget;

namespace orv {

// Disables `buttons`, runs `command` (an error goes to the default error handler), then delivers the
// input that came meanwhile while the buttons are still disabled, so that it is dropped. The caller
// enables the buttons again as they should be afterwards.
void runWithButtonsOff(const QList<QWidget*>& buttons, const std::function<void()>& command);

}  // namespace orv
