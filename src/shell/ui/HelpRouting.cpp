#include "shell/ui/HelpRouting.h"

#include "shell/HelpFile.h"
#include "shell/Prompts.h"
#include "shell/ui/HelpWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace orv {

namespace {

// Marks a Help button that already shows its topic when clicked.
constexpr const char* AttachedProperty = "helpButtonAttached";

HelpRouting* g_router = nullptr;  // the application's event filter while installed
QString g_fileName;
QPointer<HelpWindow> g_window;

}  // namespace

bool HelpRouting::install(const QString& helpFileName)
{
    if (helpFileName.isEmpty() || !QFileInfo(helpFileName).isFile())
        return false;
    g_fileName = helpFileName;
    if (!g_router) {
        g_router = new HelpRouting(qApp);
        qApp->installEventFilter(g_router);
    }
    return true;
}

void HelpRouting::uninstall()
{
    if (g_router) {
        qApp->removeEventFilter(g_router);
        delete g_router;
        g_router = nullptr;
    }
    g_fileName.clear();
}

bool HelpRouting::isInstalled()
{
    return g_router != nullptr;
}

QString HelpRouting::helpFileName()
{
    return g_fileName;
}

void HelpRouting::setHelpContext(QWidget* widget, int number)
{
    if (widget)
        widget->setProperty(PropertyName, number);
}

void HelpRouting::attachHelpButton(QAbstractButton* button, int number)
{
    if (!button)
        return;
    setHelpContext(button, number);
    if (button->property(AttachedProperty).toBool())
        return;
    button->setProperty(AttachedProperty, true);
    QObject::connect(button, &QAbstractButton::clicked, button, [button] { showContext(helpContext(button)); });
}

int HelpRouting::helpContext(const QWidget* widget)
{
    return widget ? widget->property(PropertyName).toInt() : 0;
}

int HelpRouting::nearestHelpContext(const QWidget* widget)
{
    // The containers of a control end at its window: a dialog does not inherit its owner's number.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const int number = helpContext(w); number > 0)
            return number;
        if (w->isWindow())
            break;
    }
    return 0;
}

HelpWindow* HelpRouting::window()
{
    return g_window;
}

HelpWindow* HelpRouting::openWindow(const QString& fileName)
{
    try {
        if (!g_window) {
            g_window = new HelpWindow;
            // Windows without a parent outlive the event loop unless deleted explicitly.
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, g_window.data(), &QObject::deleteLater);
        }
        g_window->openFile(fileName);
        return g_window;
    } catch (const HelpError& e) {
        Prompts::instance().error(e.message());
        return nullptr;
    }
}

bool HelpRouting::showContext(int number)
{
    if (!isInstalled())
        return false;
    HelpWindow* window = openWindow(g_fileName);
    if (!window)
        return false;
    const bool shown = window->showContext(number);
    window->bringToFront();
    return shown;
}

bool HelpRouting::showHelpFor(const QWidget* widget)
{
    const int number = nearestHelpContext(widget);
    return number > 0 && showContext(number);
}

bool HelpRouting::showTopic(const QString& request)
{
    const HelpRequest parsed = HelpRequest::parse(request);
    const QString fileName = parsed.file.isEmpty() ? g_fileName : parsed.file;
    if (fileName.isEmpty()) {
        Prompts::instance().error(tr("No help file is installed."));
        return false;
    }
    HelpWindow* window = openWindow(fileName);
    if (!window)
        return false;
    const bool shown = window->showTopic(request);
    window->bringToFront();
    return shown;
}

bool HelpRouting::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
        // The Help buttons of a window that is shown: each shows its own number's topic.
        const auto buttons = watched->findChildren<QAbstractButton*>(QStringLiteral("Cmd_Help"));
        for (QAbstractButton* button : buttons) {
            if (helpContext(button) > 0 && !button->property(AttachedProperty).toBool()) {
                button->setProperty(AttachedProperty, true);
                QObject::connect(button, &QAbstractButton::clicked, button,
                                 [button] { showContext(helpContext(button)); });
            }
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            watched->isWidgetType() && showHelpFor(static_cast<QWidget*>(watched))) {
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace orv
