// `orvalis table info|dump|verify|rebuild FILE`: a table file's format, code page, record count,
// fields and key; its records as CSV on stdout; its verify findings; its rebuild.
#pragma once
#include <QStringList>

namespace orv::cli {

// args: the words after "table" ("info FILE", "dump FILE", ...). Returns the exit code.
int runTableCommand(const QStringList& args);

}  // namespace orv::cli
