#include "shell/ui/Frm_AboutBox.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "shell/ui/HelpRouting.h"
#include "base/ui/ImageList.h"

namespace orv {

namespace {

const char* const kNoticeLines[] = {
    "The shore-side companion of the Orvalis ship performance monitoring system.",
    "This program is free software under the GNU General Public License, version 3 or later. "
    "It comes with no warranty.",
};

}  // namespace

Frm_AboutBox::Frm_AboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    // A fixed dialog border: the client area cannot be resized.
    setFixedSize(297, 227);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    HelpContext::set(this, help::AboutBox);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setGeometry(8, 8, 281, 169);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(8, 8, 73, 65);
    ProgramIcon->setPixmap(images::applicationIcon().pixmap(128));
    ProgramIcon->setScaledContents(true);  // stretched to 73 by 65

    ProductName = new QLabel(kProductName, Panel1);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    QFont nameFont(QStringLiteral("Times New Roman"));
    nameFont.setPointSize(16);
    nameFont.setBold(true);
    nameFont.setUnderline(true);
    ProductName->setFont(nameFont);
    ProductName->setStyleSheet(QStringLiteral("color: navy;"));
    ProductName->setGeometry(92, 12, 181, 30);

    Version = new QLabel(kProgramVersionText, Panel1);
    Version->setObjectName(QStringLiteral("Version"));
    Version->setGeometry(92, 48, 181, 20);

    QStringList lines;
    for (const char* line : kNoticeLines)
        lines << QString::fromLatin1(line);
    Comments = new QLabel(lines.join(QLatin1Char('\n')), Panel1);
    Comments->setObjectName(QStringLiteral("Comments"));
    Comments->setWordWrap(true);
    Comments->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Comments->setGeometry(8, 80, 265, 81);

    Cmd_OK = new QPushButton(QStringLiteral("&OK"), this);
    Cmd_OK->setObjectName(QStringLiteral("Cmd_OK"));
    Cmd_OK->setDefault(true);
    Cmd_OK->setGeometry(111, 188, 75, 27);
    HelpContext::set(Cmd_OK, help::AboutBox);
    connect(Cmd_OK, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace orv
