// The two plots as the main window shows them: `PlotLongTrend` and `PlotLoggingHistory` compute the
// plot from the vessel's tables and the shared plot state (with LoadSettings, from the stored plot
// settings first) and draw it in the main window's chart, with `Frm_Progress` showing the work.
// The progress window closes and the plot's panel shows in every case; an error reaches the
// caller after the chart has taken what was computed so far.
#pragma once

namespace orv::store {
class DM_System;
}

namespace orv::trends {

class TrendWindow;

void PlotLongTrend(store::DM_System& dm, TrendWindow& window, bool LoadSettings);
void PlotLoggingHistory(store::DM_System& dm, TrendWindow& window, bool LoadSettings);

}  // namespace orv::trends
