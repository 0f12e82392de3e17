#include "cli/DemoCommands.h"

#include <cstdio>

#include "DemoInstallation.h"
#include "store/EngineError.h"

namespace orv::cli {

int runDemoCommand(const QStringList& args)
{
    if (args.size() != 2 || args[0] != QLatin1String("create")) {
        std::fprintf(stderr, "usage: orvalis demo create DIR\n");
        return 2;
    }
    try {
        sim::CreateDemoInstallation(args[1]);
    } catch (const OrvError& e) {
        std::fprintf(stderr, "orvalis: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    std::printf("Demo installation created in %s\n", args[1].toLocal8Bit().constData());
    return 0;
}

}  // namespace orv::cli
