// The row of buttons at the foot of a dialog, right-aligned: each button carries its control name,
// the first one added with `isDefault` is the default button, and the Help button ("Cmd_Help")
// carries the dialog's help context number, which the dialog gets as well.
#pragma once
#include <QHBoxLayout>
#include <QString>

class QPushButton;

namespace orv {

class ButtonRow : public QHBoxLayout {
public:
    ButtonRow();
    QPushButton* add(const QString& name, const QString& caption, bool isDefault = false);
    QPushButton* addHelp(QWidget* dialog, int helpContext);
};

}  // namespace orv
