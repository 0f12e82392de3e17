// `Frm_Progress`: the progress window of a plot. A dialog-style window without border icons,
// 242 by 57 client pixels, centred on the screen, with one progress bar; created for one plot,
// shown without being modal and destroyed at its end. The plot lets no messages run: the bar
// repaints itself at each step.
#pragma once
#include <QDialog>

class QProgressBar;

namespace orv::trends {

class Frm_Progress : public QDialog {
    Q_OBJECT
public:
    Frm_Progress(const QString& caption, int maximum, QWidget* parent = nullptr);
    ~Frm_Progress() override;

    // Advances the bar by its step (1) and repaints it.
    void StepIt();

    QProgressBar* ProgressBar1;
};

}  // namespace orv::trends
