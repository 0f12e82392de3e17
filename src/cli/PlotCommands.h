// `orvalis plot lt|lh --vessel NAME --out FILE.png|FILE.pdf [--size WxH]`: the vessel's long or
// short trend with its stored plot settings, as a PNG of the chart or the one-page snapshot PDF.
// The drawing needs the chart widgets, which this tool never loads: the command runs the renderer
// `orvalis-plot` from the tool's own folder, passing the arguments, the environment and the
// standard channels through, and returns its exit code.
#pragma once
#include <QStringList>

namespace orv::cli {

int runPlotCommand(const QStringList& args);

}  // namespace orv::cli
