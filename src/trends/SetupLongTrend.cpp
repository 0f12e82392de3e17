#include "trends/SetupLongTrend.h"

#include "store/DM_System.h"
#include "store/FormatSettings.h"
#include "store/Schemas.h"
#include "store/Table.h"
#include "trends/LongTrend.h"
#include "trends/PlotSupport.h"

namespace orv::trends {

using store::DM_System;
using store::Table;

LongTrendSetup OpenLongTrendSetup(DM_System& dm)
{
    LongTrendSetup out;
    Table& data = OpenedTable(dm, dm.Tab_LongTrendData());
    Table& catalogue = OpenedTable(dm, dm.Tab_LongTrendConfig());
    Table& settings = OpenedTable(dm, dm.Tab_LongTrendPlotConfig());
    store::ProgramState& st = dm.state();

    data.First();
    st.LTPeriodStart = data.asDateTime(store::fld::LogDate);
    out.fromText = FormatDateTime(kLongTrendPeriodPattern, st.LTPeriodStart);
    out.fromDate = DateOf(st.LTPeriodStart);
    data.Last();
    st.LTPeriodEnd = data.asDateTime(store::fld::LogDate);
    out.toText = FormatDateTime(kLongTrendPeriodPattern, st.LTPeriodEnd);
    out.toDate = DateOf(st.LTPeriodEnd);

    for (catalogue.First(); !catalogue.eof(); catalogue.Next()) {
        const QString name = catalogue.asString(QStringLiteral("Description"));
        if (catalogue.asBoolean(QStringLiteral("Included")) && !name.isEmpty())
            InsertSorted(out.lists.available, name);
    }
    settings.First();
    LoadSelectedVariables(settings, out.lists);
    out.swatches = LoadSlotColours(settings, st.LTColors);
    return out;
}

DefaultScaleLookup LongTrendDefaults(DM_System& dm)
{
    return [&dm](const QString& name) -> std::optional<DefaultScale> {
        Table& catalogue = OpenedTable(dm, dm.Tab_LongTrendConfig());
        if (!catalogue.FindKey({name}))
            return std::nullopt;
        return DefaultScale{catalogue.asFloat(QStringLiteral("Minimum")), catalogue.asFloat(QStringLiteral("Maximum"))};
    };
}

std::optional<ScalePanel> LongTrendScalePanel(DM_System& dm, int slot, const QString& name)
{
    Table& catalogue = OpenedTable(dm, dm.Tab_LongTrendConfig());
    if (slot < 0 || slot >= store::MaxPlotVariables || !catalogue.FindKey({name}))
        return std::nullopt;
    ScalePanel panel;
    panel.unitText = catalogue.asString(QStringLiteral("UnitName"));
    Table& settings = OpenedTable(dm, dm.Tab_LongTrendPlotConfig());
    settings.First();
    panel.sliders = LongTrendSliders(catalogue.asFloat(QStringLiteral("Minimum")), catalogue.asFloat(QStringLiteral("Maximum")),
                                     settings.asFloat(store::SlotMinField(slot)), settings.asFloat(store::SlotMaxField(slot)));
    panel.defaultMinText = QString::number(panel.sliders.lo);
    panel.defaultMaxText = QString::number(panel.sliders.hi);
    return panel;
}

void LeaveLongTrendSlider(DM_System& dm, int slot, bool minSlider, int shownValue)
{
    Table& settings = OpenedTable(dm, dm.Tab_LongTrendPlotConfig());
    settings.Edit();
    if (slot >= 0 && slot < store::MaxPlotVariables)
        settings.setAsFloat(minSlider ? store::SlotMinField(slot) : store::SlotMaxField(slot), shownValue);
    settings.Post();
}

bool AcceptLongTrendPlot(DM_System& dm, const QStringList& selected, const LongTrendPlotChoice& choice)
{
    if (selected.isEmpty())
        return false;
    Table& settings = OpenedTable(dm, dm.Tab_LongTrendPlotConfig());
    StoreSelectedVariables(settings, selected);
    store::ProgramState& st = dm.state();
    switch (choice.option) {
    case TimeOption::All:
        break;  // the first and last LogDate set at opening
    case TimeOption::Recent:
        st.LTPeriodStart = st.LTPeriodEnd - double(choice.months) * 365 / 12;
        break;
    case TimeOption::Dates:
        // Not validated: an end before the start plots an empty period.
        st.LTPeriodStart = choice.fromDate;
        st.LTPeriodEnd = choice.toDate;
        break;
    }
    StoreTimeOption(settings, choice.option);
    st.LTSmoothing = choice.smoothing;
    return true;
}

}  // namespace orv::trends
