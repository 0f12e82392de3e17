#include "vessels/ui/Frm_ConfigVessel.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

Frm_ConfigVessel::Frm_ConfigVessel(store::DM_System& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("Frm_ConfigVessel"));
    setWindowTitle(QStringLiteral("Configurate Vessel"));
    resize(369, 274);
    Cmd_Ok = new QPushButton(QStringLiteral("&OK"));
    Cmd_Ok->setObjectName(QStringLiteral("Cmd_Ok"));
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(Cmd_Ok, 0, Qt::AlignRight);
    connect(Cmd_Ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace orv
