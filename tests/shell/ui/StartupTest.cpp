#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <stdexcept>

#include "ScriptedPrompts.h"
#include "store/EngineError.h"

using namespace orv;
using orv::test::PromptKind;
using orv::test::ScriptedPrompts;

namespace {

// An object whose event handler fails the way a command's handler may.
class Failing : public QObject {
public:
    int events = 0;
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++events;
        if (events == 1)
            throw OrvError(QStringLiteral("The table ORVOfficeTab_Units.DB is damaged."));
        if (events == 2)
            throw std::runtime_error("out of range");
        return true;
    }
};

}  // namespace

// An error that escapes an event handler reaches the default handler: the error box shows its
// message (our typed errors' own text, what() of others) and the program goes on with the next event.
TEST(DefaultErrorHandler, ShowsTheErrorAndTheProgramGoesOn)
{
    ScriptedPrompts prompts(true);
    prompts.expect(PromptKind::Error, QStringLiteral("The table ORVOfficeTab_Units.DB is damaged."));
    prompts.expect(PromptKind::Error, QStringLiteral("out of range"));
    Failing target;
    for (int i = 0; i < 3; ++i)
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    EXPECT_EQ(target.events, 3);
    EXPECT_EQ(prompts.calls().size(), 2);
}
