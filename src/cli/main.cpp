// The `orvalis` command-line tool: `orvalis VERB ARGS...`; each verb is one function.
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <cstring>

#include "cli/DemoCommands.h"
#include "cli/TableCommands.h"

namespace {

struct Verb {
    const char* name;
    int (*run)(const QStringList& args);
    const char* usage;
};

const Verb kVerbs[] = {
    {"table", orv::cli::runTableCommand, "table info FILE | table dump FILE"},
    {"demo", orv::cli::runDemoCommand, "demo create DIR"},
};

int usage()
{
    std::fprintf(stderr, "usage: orvalis VERB ARGS...\n");
    for (const Verb& v : kVerbs)
        std::fprintf(stderr, "  orvalis %s\n", v.usage);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    for (const Verb& v : kVerbs)
        if (args[0] == QLatin1String(v.name))
            return v.run(args.mid(1));
    std::fprintf(stderr, "orvalis: unknown verb '%s'\n", args[0].toLocal8Bit().constData());
    return usage();
}
