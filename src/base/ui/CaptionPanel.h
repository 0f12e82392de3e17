// A panel that shows a caption centred behind its children (Panel_LT shows "NO DATA AVAILABLE"
// while its chart is hidden).
#pragma once
#include <QFrame>
#include <QString>

namespace orv {

class CaptionPanel : public QFrame {
    Q_OBJECT
public:
    explicit CaptionPanel(const QString& name, QWidget* parent = nullptr);
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
};

}  // namespace orv
