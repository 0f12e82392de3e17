#include "base/ui/CaptionPanel.h"

#include <QPainter>

namespace orv {

CaptionPanel::CaptionPanel(const QString& name, QWidget* parent) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
}

void CaptionPanel::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void CaptionPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (m_caption.isEmpty())
        return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(contentsRect(), Qt::AlignCenter, m_caption);
}

}  // namespace orv
