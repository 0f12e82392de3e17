// `Frm_ConfigVessel`: maintenance of the vessel registry. For now an empty modal dialog with its
// OK button; adding, deleting and renaming vessels come with the registry maintenance.
#pragma once
#include <QDialog>

class QPushButton;

namespace orv::store {
class DM_System;
}

namespace orv {

class Frm_ConfigVessel : public QDialog {
    Q_OBJECT
public:
    explicit Frm_ConfigVessel(store::DM_System& dm, QWidget* parent = nullptr);

    QPushButton* Cmd_Ok;

private:
    store::DM_System& m_dm;
};

}  // namespace orv
