// The `orvalis` command-line tool: `orvalis VERB ARGS...`. Each verb is one function in the table
// below; it returns the exit code (0 success, 1 failure, 2 wrong arguments) and reports a failure
// in one line on stderr. Verbs that paint (reports) get a QGuiApplication on the offscreen
// platform unless another is set; the others a QCoreApplication.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <memory>

#include "cli/CiiCommands.h"
#include "cli/DemoCommands.h"
#include "cli/FleetCommands.h"
#include "cli/ImportCommands.h"
#include "cli/ParticularsCommands.h"
#include "cli/ReportCommands.h"
#include "cli/PlotCommands.h"
#include "cli/TableCommands.h"
#include "cli/VoyageCommands.h"

namespace {

struct Verb {
    const char* name;
    int (*run)(const QStringList& args);
    const char* usage;
    bool paints = false;
};

const Verb kVerbs[] = {
    {"table", orv::cli::runTableCommand, "table info|dump|verify|rebuild FILE"},
    {"demo", orv::cli::runDemoCommand, "demo create DIR | demo package --vessel NAME --out DIR [OPTIONS]"},
    {"import", orv::cli::runImportCommand, "import --vessel NAME [PACKAGE]"},
    {"retention", orv::cli::runRetentionCommand, "retention --vessel NAME"},
    {"report", orv::cli::runReportCommand, "report info FILE.qrp | report export FILE.qrp OUT.pdf|OUT.xlsx|OUT.png [--page N]",
     true},
    {"plot", orv::cli::runPlotCommand, "plot lt|lh --vessel NAME --out FILE.png|FILE.pdf [--size WxH]"},
    {"voyage-summary", orv::cli::runVoyageSummaryCommand,
     "voyage-summary --vessel NAME [--all | --recent-voyages N | --recent-months N | --period FROM TO] [--skip-hours H] "
     "[--lhv V] --out FILE.pdf|FILE.xlsx",
     true},
    {"particulars", orv::cli::runParticularsCommand,
     "particulars --vessel NAME --set KEY=VALUE [KEY=VALUE ...] | --show"},
    {"cii", orv::cli::runCiiCommand, "cii --vessel NAME|--all --year Y [--format csv|json] [--forecast]"},
    {"fleet", orv::cli::runFleetCommand, "fleet [--year Y] [--stale-days N] --out FILE.pdf|FILE.xlsx|FILE.csv|FILE.html",
     true},
};

// Qt's own warnings (a missing runtime folder on the offscreen platform, font fallbacks) are not
// the tool's business: its errors are one line each.
void quietQtWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

QString usageList()
{
    QStringList usages;
    for (const Verb& v : kVerbs)
        usages << QStringLiteral("orvalis %1").arg(QLatin1String(v.usage));
    return usages.join(QStringLiteral(" | "));
}

}  // namespace

int main(int argc, char** argv)
{
    bool paints = false;
    for (const Verb& v : kVerbs)
        if (argc > 1 && std::strcmp(argv[1], v.name) == 0)
            paints = v.paints;
    std::unique_ptr<QCoreApplication> app;
    if (paints) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(quietQtWarnings);
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    const QStringList args = app->arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: %s\n", qPrintable(usageList()));
        return 2;
    }
    for (const Verb& v : kVerbs)
        if (args[0] == QLatin1String(v.name))
            return v.run(args.mid(1));
    std::fprintf(stderr, "orvalis: unknown verb '%s' (usage: %s)\n", qPrintable(args[0]), qPrintable(usageList()));
    return 2;
}
