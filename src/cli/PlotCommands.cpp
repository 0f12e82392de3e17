#include "cli/PlotCommands.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

#include "store/ProgramFiles.h"

namespace orv::cli {

int runPlotCommand(const QStringList& args)
{
    const QString renderer = store::helperProgram(store::executableDir(), QStringLiteral("orvalis-plot"));
    if (!QFileInfo(renderer).isExecutable()) {
        std::fprintf(stderr, "orvalis: the plot renderer is missing: %s (build the target orvalis-plot)\n",
                     renderer.toUtf8().constData());
        return 1;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(renderer, args);  // the environment is inherited
    if (!process.waitForStarted(-1)) {
        std::fprintf(stderr, "orvalis: cannot start %s: %s\n", renderer.toUtf8().constData(),
                     process.errorString().toUtf8().constData());
        return 1;
    }
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit) {
        std::fprintf(stderr, "orvalis: the plot renderer stopped abnormally\n");
        return 1;
    }
    return process.exitCode();
}

}  // namespace orv::cli
