// The hourglass during a long operation: shown while the guard lives and restored on every way
// out, errors included. Does nothing without a GUI application (command-line tools, logic tests).
#pragma once
#include <QCursor>
#include <QGuiApplication>

namespace orv {

class WaitCursor {
public:
    WaitCursor() : m_active(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_active)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (m_active)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_active;
};

}  // namespace orv
