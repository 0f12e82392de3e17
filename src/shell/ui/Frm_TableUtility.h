// `Frm_TableUtility`: the window of a table repair. It shows the table's location and properties,
// one progress bar per phase (header, indexes, data, rebuild), the outcome, and what the rebuild
// kept, lost and where the original went. `RepairTable` runs a whole repair in it.
#pragma once
#include <QDialog>

#include "store/TableUtility.h"

class QLabel;
class QLineEdit;
class QProgressBar;

namespace orv {

class Frm_TableUtility : public QDialog {
    Q_OBJECT
public:
    explicit Frm_TableUtility(QWidget* parent = nullptr);

    // The ten value labels "0", no message, the four bars at 0.
    void ClearStatus();
    // The path in TableLocEdit; the ten labels show the table's properties when they can be read.
    void ShowTableInfo(const QString& path);
    // Verifies the table named in TableLocEdit and rebuilds it. An error of the verify reaches the
    // caller; an unreadable structure is reported with "Error Filling table structure"; the rebuild's
    // outcome shows in MessageLB and ResultLB.
    void VerifyAndRebuild();
    // Moves the bar of the reported phase; reports of another kind or phase move nothing. Returns 0.
    int TableUtilityProgress(int kind, const store::TableUtilityProgressInfo& info);

    // How long the window stays after the rebuild (tests shorten it).
    static int lingerMs;

    store::TBDEUtil Util;
    QLineEdit* TableLocEdit;
    QLabel* FieldsLB;
    QLabel* RecSizeLB;
    QLabel* IndexLB;
    QLabel* ValidLB;
    QLabel* RefLB;
    QLabel* RestructLB;
    QLabel* AuxPassLB;
    QLabel* CodePageLB;
    QLabel* BlockSizeLB;
    QLabel* TabLvlLB;
    QProgressBar* PBHeader;
    QProgressBar* PBIndexes;
    QProgressBar* PBData;
    QProgressBar* PBRebuild;
    QLabel* MessageLB;
    QLabel* ResultLB;  // the verify's findings and the rebuild's counts and backup

private:
    QList<QLabel*> valueLabels() const;
};

// The whole repair of a table file: the window (shown unless `Quiet`), verify and rebuild, the
// window kept for lingerMs, then closed, also when the repair fails.
void RepairTable(const QString& path, bool Quiet, QWidget* parent = nullptr);

}  // namespace orv
