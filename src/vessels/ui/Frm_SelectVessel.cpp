#include "vessels/ui/Frm_SelectVessel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/Finally.h"
#include "base/ui/DBGrid.h"
#include "base/ui/HelpContext.h"
#include "store/DM_System.h"
#include "vessels/SelectVessel.h"

namespace orv {

Frm_SelectVessel::Frm_SelectVessel(store::DM_System& dm, VesselWindow& window, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_window(window)
{
    setObjectName(QStringLiteral("Frm_SelectVessel"));
    setWindowTitle(QStringLiteral("Orvalis - Select Vessel"));
    resize(363, 264);

    DBGridSelectVessel = new DBGrid(dm.Tab_Vessels(), {{store::fld::VesselName, QStringLiteral("Vessel Name")}});
    DBGridSelectVessel->setObjectName(QStringLiteral("DBGridSelectVessel"));
    Cmd_Ok = new QPushButton(QStringLiteral("&OK"));
    Cmd_Ok->setObjectName(QStringLiteral("Cmd_Ok"));
    Cmd_Ok->setDefault(true);
    Cmd_Cancel = new QPushButton(QStringLiteral("&Cancel"));
    Cmd_Cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    Cmd_Help = new QPushButton(QStringLiteral("&Help"));
    Cmd_Help->setObjectName(QStringLiteral("Cmd_Help"));
    HelpContext::attachButton(Cmd_Help, help::SelectVessel);
    HelpContext::set(this, help::SelectVessel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Cmd_Ok);
    buttons->addWidget(Cmd_Cancel);
    buttons->addWidget(Cmd_Help);
    auto* column = new QVBoxLayout(this);
    column->addWidget(DBGridSelectVessel, 1);
    column->addLayout(buttons);

    connect(Cmd_Ok, &QPushButton::clicked, this, &Frm_SelectVessel::Cmd_OkClick);
    connect(Cmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridSelectVessel, &QAbstractItemView::doubleClicked, this, &Frm_SelectVessel::Cmd_OkClick);
}

void Frm_SelectVessel::Cmd_OkClick()
{
    // The dialog stays on the screen while the switch runs, and closes after it in every case.
    Finally close([this] { accept(); });
    SwitchToSelectedVessel(m_dm, m_window);
}

}  // namespace orv
