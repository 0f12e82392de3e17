// `orvalis report info FILE.qrp` and `orvalis report export FILE.qrp OUT.pdf|OUT.xlsx|OUT.png
// [--page N] [--dpi D]`: a saved report's pages (size, orientation) and writer; its conversion.
// The verbs paint text, so they run under a QGuiApplication (offscreen platform).
#pragma once
#include <QStringList>

namespace orv::cli {

// args: the words after "report". Returns the exit code.
int runReportCommand(const QStringList& args);

}  // namespace orv::cli
