// The report preview of Panel_Preview (`QRPreview1`): one page of a report at a time, drawn only
// when it is shown and kept for repaints, scaled so that the whole page fits or to the panel's
// width (then it scrolls), with the page buttons `Cmd_Prev` and `Cmd_Next`, buttons for the first
// and last page, and "Page n of m".
#pragma once
#include <QImage>
#include <QWidget>
#include <memory>

#include "reports/ReportDocument.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace orv::reports {

class PageView;

class ReportPreview : public QWidget {
    Q_OBJECT
public:
    enum class Zoom { WholePage, PageWidth };

    explicit ReportPreview(QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Shows page 1 of the report: `Cmd_Next` enabled when it has 2 or more pages, `Cmd_Prev`
    // disabled. A page that cannot be drawn is reported in an error box and named on the page.
    void setDocument(std::shared_ptr<const ReportDocument> document);
    // No report: the page area shows `notice` (may be empty), the page buttons are disabled.
    void clear(const QString& notice = QString());

    const ReportDocument* document() const { return m_document.get(); }
    int pageCount() const;
    int currentPage() const { return m_document ? m_page + 1 : 0; }  // from 1; 0 without a report
    // Shows page `number` (from 1); a number outside the report is ignored.
    void showPage(int number);

    // The page buttons' handlers.
    void Cmd_NextClick();
    void Cmd_PrevClick();
    void firstPage();
    void lastPage();

    Zoom zoom() const { return m_zoom; }
    void setZoom(Zoom zoom);

    // The page shown as drawn for the view (empty when none could be drawn), and the reason a page
    // could not be drawn.
    QImage pageImage() const;
    QString pageError() const;
    QString pageText() const;  // "Page n of m"

    QWidget* QRPreview1;  // the page view
    QPushButton* Cmd_Prev;
    QPushButton* Cmd_Next;
    QPushButton* firstButton;
    QPushButton* lastButton;
    QPushButton* wholePageButton;
    QPushButton* pageWidthButton;
    QLabel* pageLabel;

signals:
    void pageShown(int number);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pageChanged(bool reportErrors);
    void updateButtons();
    void layoutPage();

    std::shared_ptr<const ReportDocument> m_document;
    int m_page = 0;
    Zoom m_zoom = Zoom::WholePage;
    QScrollArea* m_scroll;
    PageView* m_view;
};

}  // namespace orv::reports
