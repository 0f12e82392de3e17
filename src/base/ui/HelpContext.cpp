#include "base/ui/HelpContext.h"

#include <QAbstractButton>
#include <QWidget>

#include "base/ui/Command.h"

namespace orv {

namespace {

// Marks a Help button that already shows its topic when clicked.
constexpr const char* AttachedProperty = "helpButtonAttached";

HelpContext::Viewer& viewer()
{
    static HelpContext::Viewer v;
    return v;
}

}  // namespace

void HelpContext::set(QWidget* widget, int number)
{
    if (widget)
        widget->setProperty(PropertyName, number);
}

void HelpContext::attachButton(QAbstractButton* button, int number)
{
    if (!button)
        return;
    set(button, number);
    if (button->property(AttachedProperty).toBool())
        return;
    button->setProperty(AttachedProperty, true);
    connectCommand(button, &QAbstractButton::clicked, button, [button] { show(of(button)); });
}

int HelpContext::of(const QWidget* widget)
{
    return widget ? widget->property(PropertyName).toInt() : 0;
}

int HelpContext::nearest(const QWidget* widget)
{
    // The containers of a control end at its window: a dialog does not inherit its owner's number.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const int number = of(w); number > 0)
            return number;
        if (w->isWindow())
            break;
    }
    return 0;
}

void HelpContext::setViewer(Viewer v)
{
    viewer() = std::move(v);
}

bool HelpContext::show(int number)
{
    return viewer() && viewer()(number);
}

}  // namespace orv
