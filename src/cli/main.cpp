// The `orvalis` command-line tool: `orvalis VERB ARGS...`. Each verb is one function in the table
// below; it returns the exit code (0 success, 1 failure, 2 wrong arguments) and reports a failure
// in one line on stderr.
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "cli/DemoCommands.h"
#include "cli/ImportCommands.h"
#include "cli/PlotCommands.h"
#include "cli/TableCommands.h"

namespace {

struct Verb {
    const char* name;
    int (*run)(const QStringList& args);
    const char* usage;
};

const Verb kVerbs[] = {
    {"table", orv::cli::runTableCommand, "table info FILE | table dump FILE"},
    {"demo", orv::cli::runDemoCommand, "demo create DIR | demo package --vessel NAME --out DIR [OPTIONS]"},
    {"import", orv::cli::runImportCommand, "import --vessel NAME [PACKAGE]"},
    {"retention", orv::cli::runRetentionCommand, "retention --vessel NAME"},
    {"plot", orv::cli::runPlotCommand, "plot lt|lh --vessel NAME --out FILE.png|FILE.pdf [--size WxH]"},
};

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
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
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
