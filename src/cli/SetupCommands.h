// `orvalis setup ...`: a new installation, the demo installation or an existing one made the
// user's, as the program's first start does it without a window.
#pragma once
#include <QStringList>

namespace orv::cli {

// setup DIR | setup --demo DIR | setup --open DIR
int runSetupCommand(const QStringList& args);

}  // namespace orv::cli
