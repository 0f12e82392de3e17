#include "trends/ui/Frm_Progress.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace orv::trends {

Frm_Progress::Frm_Progress(const QString& caption, int maximum, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Frm_Progress"));
    setWindowTitle(caption);
    setModal(false);
    setFixedSize(242, 57);
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, maximum);
    ProgressBar1->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ProgressBar1);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

Frm_Progress::~Frm_Progress() = default;

void Frm_Progress::StepIt()
{
    int next = ProgressBar1->value() + 1;
    if (next > ProgressBar1->maximum())
        next = ProgressBar1->minimum();  // a full bar starts again, as a stepping bar does
    ProgressBar1->setValue(next);
    if (ProgressBar1->isVisible())
        ProgressBar1->repaint();
}

}  // namespace orv::trends
