// Acts on the next modal dialog that a call under test shows (widget tests only): polls for the
// active modal widget, runs the action on it once and keeps any error the action throws.
#pragma once
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <functional>

namespace orv::test {

class ModalHandler : public QObject {
public:
    explicit ModalHandler(std::function<void(QWidget*)> action) : m_action(std::move(action))
    {
        m_clock.start();
        connect(&m_timer, &QTimer::timeout, this, &ModalHandler::poll);
        m_timer.start(5);
    }
    bool handled() const { return m_handled; }
    QString dialogName() const { return m_name; }
    void rethrow() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            if (m_clock.elapsed() > 10000)
                m_timer.stop();  // the call under test showed nothing: handled() stays false
            return;
        }
        m_timer.stop();
        m_handled = true;
        m_name = modal->objectName();
        try {
            m_action(modal);
        } catch (...) {
            m_error = std::current_exception();
        }
    }

    std::function<void(QWidget*)> m_action;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_handled = false;
    QString m_name;
    std::exception_ptr m_error;
};

// Closes a modal dialog as Cancel would.
inline void rejectModal(QWidget* modal)
{
    QMetaObject::invokeMethod(modal, "reject");
}

}  // namespace orv::test
