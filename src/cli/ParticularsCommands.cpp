#include "cli/ParticularsCommands.h"

#include <cstdio>

#include "base/ErrorHandler.h"
#include "cli/CliSupport.h"
#include "store/DM_System.h"
#include "vessels/Particulars.h"

namespace orv::cli {

namespace {

constexpr char kUsage[] = "usage: orvalis particulars --vessel NAME --set KEY=VALUE [KEY=VALUE ...] | --show\n";

int usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

int runParticularsCommand(const QStringList& args)
{
    QString vessel;
    bool show = false;
    QList<QPair<QString, QString>> assignments;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--vessel") && i + 1 < args.size()) {
            vessel = args[++i];
        } else if (a == QLatin1String("--show")) {
            show = true;
        } else if (a == QLatin1String("--set") && i + 1 < args.size()) {
            // Every following word up to the next option is one assignment.
            while (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--"))) {
                const QString& word = args[++i];
                const qsizetype eq = word.indexOf(QLatin1Char('='));
                if (eq <= 0)
                    return fail(QStringLiteral("'%1' is not KEY=VALUE; nothing was stored").arg(word));
                assignments.append({word.left(eq), word.mid(eq + 1)});
            }
        } else {
            return usage();
        }
    }
    if (vessel.isEmpty() || show == !assignments.isEmpty())
        return usage();
    try {
        store::DM_System dm(programDir());
        openVessel(dm, vessel);
        if (show) {
            const Particulars p = readParticulars(dm);
            for (const ParticularDef& def : particularDefs())
                if (p.contains(def.name))
                    std::printf("%s=%s\n", qPrintable(def.name), p.value(def.name).toUtf8().constData());
            return 0;
        }
        try {
            writeParticulars(dm, assignments);
        } catch (const ParticularsError& e) {
            return fail(e.message() + QStringLiteral(" Nothing was stored."));
        }
        std::printf("%d particular(s) of %s stored\n", int(assignments.size()), vessel.toUtf8().constData());
        return 0;
    } catch (const std::exception& e) {
        return fail(errorMessage(e));
    }
}

}  // namespace orv::cli
