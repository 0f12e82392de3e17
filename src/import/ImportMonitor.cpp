#include "import/ImportMonitor.h"

#include "base/Prompts.h"

namespace orv {

void ImportMonitor::ShowImportFailure(const QString& text) { Prompts::instance().message(text); }

}  // namespace orv
