#include "shell/ui/Frm_Main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "shell/Prompts.h"
#include "shell/VesselView.h"
#include "shell/ui/CaptionPanel.h"
#include "shell/ui/MainActions.h"
#include "store/DM_System.h"
#include "store/FileNames.h"
#include "import/ui/Frm_ImportData.h"
#include "import/ui/Frm_ImportLog.h"
#include "vessels/ui/Frm_ConfigVessel.h"
#include "vessels/ui/Frm_Options.h"
#include "vessels/ui/Frm_SelectVessel.h"

namespace orv {

namespace {

const char* const kReportTabs[] = {"Daily", "Voyage", "Trial"};
constexpr int kVoyageSummaryTabIndex = 3;

// The client area right of the report panel: every panel in it fills it, the last created on top.
class ClientArea : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        for (QObject* child : children())
            if (auto* w = qobject_cast<QWidget*>(child))
                w->setGeometry(rect());
    }
};

// Toolbar buttons whose action has no hint show no tooltip at all.
class NoHintFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::ToolTip; }
};

QLabel* statusPanel(const QString& text, int width, Qt::Alignment align, bool lowered)
{
    auto* label = new QLabel(text);
    label->setFixedWidth(width);
    label->setAlignment(align | Qt::AlignVCenter);
    if (lowered)
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

void setTitleStyle(QGroupBox* group)
{
    group->setStyleSheet(QStringLiteral("QGroupBox#%1 { color: navy; font-weight: bold; }").arg(group->objectName()));
}

QLabel* named(QLabel* label, const char* name)
{
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

void setTextColour(QLabel* label, LabelColour colour)
{
    if (colour == LabelColour::Red) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(pal);
    } else {
        label->setPalette(QPalette());  // the window text colour of its parent
    }
}

void applyTrend(const TrendAvailability& a, QLabel* availableFrom, QLabel* availableTo, QLabel* from, QLabel* to,
                QAction* setup, QAction* print)
{
    availableFrom->setText(a.fromText);
    availableTo->setText(a.toText);
    setTextColour(availableTo, a.toColour);
    from->setVisible(a.captionsVisible);
    to->setVisible(a.captionsVisible);
    setup->setEnabled(a.setupEnabled);
    print->setEnabled(a.printEnabled);
}

// A trend availability group: captions "From : " and "To     : " beside two italic value labels.
QGroupBox* trendGroup(const char* name, const QString& title, QLabel*& from, QLabel*& to, QLabel*& availableFrom,
                      QLabel*& availableTo, const char* const names[4])
{
    auto* group = new QGroupBox(title);
    group->setObjectName(QString::fromLatin1(name));
    setTitleStyle(group);
    from = named(new QLabel(QStringLiteral("From : ")), names[0]);
    to = named(new QLabel(QStringLiteral("To     : ")), names[1]);
    availableFrom = named(new QLabel, names[2]);
    availableTo = named(new QLabel, names[3]);
    for (QLabel* value : {availableFrom, availableTo}) {
        QFont f = value->font();
        f.setItalic(true);
        value->setFont(f);
    }
    auto* grid = new QGridLayout(group);
    grid->addWidget(from, 0, 0);
    grid->addWidget(availableFrom, 0, 1);
    grid->addWidget(to, 1, 0);
    grid->addWidget(availableTo, 1, 1);
    grid->setColumnStretch(1, 1);
    return group;
}

}  // namespace

Frm_Main::Frm_Main(store::DM_System& dm, QWidget* parent) : QMainWindow(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("Frm_Main"));
    setWindowTitle(QStringLiteral("Orvalis   -   Office Version"));
    setProperty("helpContext", 201);
    resize(1270, 974);

    ActionList1 = new MainActions(this);
    connect(ActionList1->Action_SelectVessel, &QAction::triggered, this, &Frm_Main::Action_SelectVesselExecute);
    connect(ActionList1->Action_ConfigVessel, &QAction::triggered, this, &Frm_Main::Action_ConfigVesselExecute);
    connect(ActionList1->Action_PrinterDialog, &QAction::triggered, this, &Frm_Main::Action_PrinterDialogExecute);
    connect(ActionList1->Action_ImportNewVesselData, &QAction::triggered, this, &Frm_Main::Action_ImportNewVesselDataExecute);
    connect(ActionList1->Action_ImportLog, &QAction::triggered, this, &Frm_Main::Action_ImportLogExecute);
    connect(ActionList1->Action_Option, &QAction::triggered, this, &Frm_Main::Action_OptionExecute);
    connect(ActionList1->Action_Exit, &QAction::triggered, this, &QWidget::close);
    addActions(ActionList1->all());

    buildToolBar();
    buildStatusBar();
    auto* central = new QWidget;
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildReportsPanel());
    row->addWidget(buildClientArea(), 1);
    setCentralWidget(central);

    FormCreate();
}

Frm_Main::~Frm_Main() = default;

void Frm_Main::buildToolBar()
{
    ToolBar = addToolBar(QStringLiteral("ToolBar"));
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setMovable(false);
    ToolBar->setFixedHeight(29);
    ToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto gap = [this] {
        auto* spacer = new QWidget;
        spacer->setFixedWidth(8);
        ToolBar->addWidget(spacer);
    };
    auto label = [this](const QString& text) {
        auto* l = new QLabel(text);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ToolBar->addWidget(l);
    };
    const MainActions& a = *ActionList1;
    gap();
    ToolBar->addAction(a.Action_SelectVessel);
    ToolBar->addAction(a.Action_ImportNewVesselData);
    ToolBar->addSeparator();
    label(QStringLiteral("Long Trend : "));
    ToolBar->addAction(a.Action_SetupLT);
    ToolBar->addAction(a.Action_PrintLT);
    gap();
    label(QStringLiteral("Short Trend : "));
    ToolBar->addAction(a.Action_SetupLH);
    ToolBar->addAction(a.Action_PrintLH);
    gap();
    // Only the select, import and long trend setup buttons show their hints.
    auto* noHint = new NoHintFilter(this);
    for (QAction* action : {a.Action_SetupLH, a.Action_PrintLH, a.Action_PrintLT}) {
        if (QWidget* button = ToolBar->widgetForAction(action))
            button->installEventFilter(noHint);
    }
    for (QAction* action : {a.Action_SelectVessel, a.Action_ImportNewVesselData, a.Action_SetupLT}) {
        if (QWidget* button = ToolBar->widgetForAction(action))
            button->setToolTipDuration(5000);
    }
}

void Frm_Main::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setFixedHeight(22);
    bar->setSizeGripEnabled(false);
    StatusPanels[0] = statusPanel(QStringLiteral("Vessel : "), 75, Qt::AlignLeft, false);
    StatusPanels[1] = statusPanel(kNotAvailable, 200, Qt::AlignLeft, true);
    StatusPanels[2] = statusPanel(QStringLiteral("Last dataset imported : "), 250, Qt::AlignRight, false);
    StatusPanels[3] = statusPanel(kNotAvailable, 200, Qt::AlignLeft, true);
    StatusPanels[4] = statusPanel(QStringLiteral("GPL"), 50, Qt::AlignRight, false);
    for (QLabel* panel : StatusPanels)
        bar->addWidget(panel);
}

QWidget* Frm_Main::buildReportsPanel()
{
    Panel_Reports = new QWidget;
    Panel_Reports->setObjectName(QStringLiteral("Panel_Reports"));
    Panel_Reports->setFixedWidth(357);
    auto* column = new QVBoxLayout(Panel_Reports);

    Grp_Reports = new QGroupBox(QStringLiteral("Reports available "));
    Grp_Reports->setObjectName(QStringLiteral("Grp_Reports"));
    setTitleStyle(Grp_Reports);
    Grp_Reports->setProperty("helpContext", 201);
    auto* reports = new QVBoxLayout(Grp_Reports);
    TabControl_Reports = new QTabBar;
    TabControl_Reports->setObjectName(QStringLiteral("TabControl_Reports"));
    TabControl_Reports->setProperty("helpContext", 201);
    TabControl_Reports->setExpanding(false);
    for (const char* tab : kReportTabs)
        TabControl_Reports->addTab(QString::fromLatin1(tab));
    reports->addWidget(TabControl_Reports);
    auto* captions = new QHBoxLayout;
    Lbl_Available = named(new QLabel(QStringLiteral("Available reports:")), "Lbl_Available");
    Lbl_Format = named(new QLabel(QStringLiteral("(YYYY- MM-DD at HH.MM)")), "Lbl_Format");
    for (QLabel* l : {Lbl_Available, Lbl_Format})
        l->setStyleSheet(QStringLiteral("color: blue;"));
    captions->addWidget(Lbl_Available);
    captions->addStretch(1);
    captions->addWidget(Lbl_Format);
    reports->addLayout(captions);
    FileLst_Reports = new QListWidget;
    FileLst_Reports->setObjectName(QStringLiteral("FileLst_Reports"));
    reports->addWidget(FileLst_Reports, 1);
    auto* buttons = new QGridLayout;
    auto button = [](const char* name, const QString& caption, const QString& hint) {
        auto* b = new QPushButton(caption);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setEnabled(false);
        return b;
    };
    Cmd_Preview = button("Cmd_Preview", QStringLiteral("Preview"), QStringLiteral("Preview report"));
    Cmd_Print = button("Cmd_Print", QStringLiteral("Print"), QStringLiteral("Print report"));
    Cmd_CreatePDF = button("Cmd_CreatePDF", QStringLiteral("Create PDF"),
                           QStringLiteral("Create PDF file readable in Adobe Acrobate."));
    Cmd_CreateExcel = button("Cmd_CreateExcel", QStringLiteral("Create Excel"), QString());
    buttons->addWidget(Cmd_Preview, 0, 0);
    buttons->addWidget(Cmd_Print, 0, 1);
    buttons->addWidget(Cmd_CreatePDF, 1, 0);
    buttons->addWidget(Cmd_CreateExcel, 1, 1);
    reports->addLayout(buttons);
    column->addWidget(Grp_Reports, 1);

    static const char* const ltNames[4] = {"Lbl_LTFrom", "Lbl_LTTo", "Lbl_LTAvailableFrom", "Lbl_LTAvailableTo"};
    static const char* const stNames[4] = {"Lbl_STFrom", "Lbl_STTo", "Lbl_STAvailableFrom", "Lbl_STAvailableTo"};
    Grp_LT = trendGroup("Grp_LT", QStringLiteral("Long Trend data available"), Lbl_LTFrom, Lbl_LTTo,
                        Lbl_LTAvailableFrom, Lbl_LTAvailableTo, ltNames);
    Grp_ST = trendGroup("Grp_ST", QStringLiteral("Short Trend data available"), Lbl_STFrom, Lbl_STTo,
                        Lbl_STAvailableFrom, Lbl_STAvailableTo, stNames);
    column->addWidget(Grp_LT);
    column->addWidget(Grp_ST);

    ProgressBar_Import = new QProgressBar;
    ProgressBar_Import->setObjectName(QStringLiteral("ProgressBar_Import"));
    Lbl_Status = named(new QLabel(QStringLiteral("Importing new data, please wait ...")), "Lbl_Status");
    Lbl_Status->setAlignment(Qt::AlignCenter);
    column->addWidget(ProgressBar_Import);
    column->addWidget(Lbl_Status);
    ProgressBar_Import->hide();
    Lbl_Status->hide();

    connect(TabControl_Reports, &QTabBar::currentChanged, this, [this] { TabControl_ReportsChange(); });
    connect(FileLst_Reports, &QListWidget::itemClicked, this, [this] { FileLst_ReportsClick(); });
    Panel_Reports->hide();
    return Panel_Reports;
}

QWidget* Frm_Main::buildClientArea()
{
    auto* area = new ClientArea;
    area->setObjectName(QStringLiteral("ClientArea"));
    // Created bottom to top: Panel_LT, Panel_LH above it, Panel_Preview on top.
    Panel_LT = new CaptionPanel(QStringLiteral("Panel_LT"), area);
    Chart_LT = new QWidget;
    Chart_LT->setObjectName(QStringLiteral("Chart_LT"));
    Chart_LT->setProperty("helpContext", 306);
    (new QVBoxLayout(Panel_LT))->addWidget(Chart_LT);
    Panel_LH = new CaptionPanel(QStringLiteral("Panel_LH"), area);
    Chart_LH = new QWidget;
    Chart_LH->setObjectName(QStringLiteral("Chart_LH"));
    Chart_LH->setProperty("helpContext", 306);
    (new QVBoxLayout(Panel_LH))->addWidget(Chart_LH);
    Panel_Preview = new CaptionPanel(QStringLiteral("Panel_Preview"), area);
    return area;
}

void Frm_Main::FormCreate()
{
    // 1. Maximised and painted before anything else is shown.
    showMaximized();
    repaint();
    QCoreApplication::processEvents();
    // 2. Status bar: white bold text (on a dark ground, so that it reads).
    QFont font(QStringLiteral("Microsoft Sans Serif"));
    font.setPointSize(10);
    font.setBold(true);
    statusBar()->setFont(font);
    statusBar()->setStyleSheet(QStringLiteral("QStatusBar { background: #404040; } QLabel { color: white; }"));
    // 3. The client panels fill the client area; the preview shows.
    Panel_LH->hide();
    Panel_LT->hide();
    Panel_Preview->show();
    // 4. Help.
    const QString helpFile = m_dm.state().ProgramDir + QStringLiteral("ORV_Office.CHM");
    if (FileExistsNoCase(helpFile))
        InstallHelpSystem(ResolvePathNoCase(helpFile));
    else
        Prompts::instance().information(
            QStringLiteral("The Help system could not be initiated, can not find the specified helpfile : ") + helpFile);
}

void Frm_Main::InstallHelpSystem(const QString&) {}

void Frm_Main::FormActivate()
{
    const bool tall = height() > 800;
    Grp_LT->setVisible(tall);
    Grp_ST->setVisible(tall);
}

void Frm_Main::FormClose()
{
    // The voyage summary panel saves its selection here and the preview lets go of the voyage
    // summary report; the single-instance lock is released when the program ends.
}

bool Frm_Main::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QMainWindow::event(event);
}

void Frm_Main::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void Frm_Main::Action_SelectVesselExecute()
{
    if (VesselRegistryEmpty(m_dm)) {
        Prompts::instance().message(kNoVesselsMessage);
        Frm_ConfigVessel dialog(m_dm, this);
        dialog.exec();
        return;
    }
    Frm_SelectVessel dialog(m_dm, *this, this);
    dialog.exec();
}

void Frm_Main::Action_ConfigVesselExecute()
{
    Frm_ConfigVessel dialog(m_dm, this);
    dialog.exec();
}

void Frm_Main::Action_PrinterDialogExecute() { Prompts::instance().choosePrinter(); }

void Frm_Main::Action_ImportNewVesselDataExecute()
{
    Frm_ImportData dialog(m_dm, *this, this);
    dialog.exec();
}

void Frm_Main::Action_ImportLogExecute()
{
    Frm_ImportLog dialog(m_dm, this);
    dialog.exec();
}

void Frm_Main::Action_OptionExecute()
{
    Frm_Options dialog(m_dm, this);
    dialog.exec();
}

void Frm_Main::ShowVesselPanels()
{
    Panel_Reports->show();
    Panel_LT->hide();
    Panel_LH->hide();
    Panel_Preview->show();
    ActionList1->Action_ImportNewVesselData->setEnabled(true);
    ActionList1->Action_ImportLog->setEnabled(true);
}

void Frm_Main::ShowReportFolder(const QString& folder)
{
    CheckVesselFolder(folder);
    m_reportFolder = folder;
    m_dm.state().CurrentReportType = QStringLiteral("Voyage");
    {
        const QSignalBlocker block(TabControl_Reports);
        TabControl_Reports->setCurrentIndex(1);
    }
    TabControl_ReportsChange();
}

void Frm_Main::listReports()
{
    FileLst_Reports->clear();
    if (m_reportFolder.isEmpty())
        return;
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const QString& name : ReportFilesNewestFirst(m_reportFolder, m_dm.state().CurrentReportType))
        FileLst_Reports->addItem(new QListWidgetItem(icon, name));
}

void Frm_Main::setReportButtonsEnabled(bool enabled)
{
    for (QPushButton* b : {Cmd_Preview, Cmd_Print, Cmd_CreatePDF, Cmd_CreateExcel})
        b->setEnabled(enabled);
}

void Frm_Main::TabControl_ReportsChange()
{
    const int index = TabControl_Reports->currentIndex();
    const bool reportTab = index >= 0 && index < kVoyageSummaryTabIndex;
    FileLst_Reports->setVisible(reportTab);
    Lbl_Available->setVisible(reportTab);
    Lbl_Format->setVisible(reportTab);
    if (!reportTab)
        return;  // the voyage summary panel takes the list's place
    m_dm.state().CurrentReportType = TabControl_Reports->tabText(index);
    listReports();
    if (FileLst_Reports->count() == 0) {
        Panel_Preview->hide();
        setReportButtonsEnabled(false);
    } else {
        FileLst_Reports->setCurrentRow(0);
        FileLst_ReportsClick();
        setReportButtonsEnabled(true);
    }
}

void Frm_Main::FileLst_ReportsClick()
{
    setReportButtonsEnabled(true);
    Cmd_PreviewClick();
}

void Frm_Main::Cmd_PreviewClick()
{
    // The report viewer loads the selected report into the preview here.
    Panel_Preview->show();
}

void Frm_Main::PreviewFirstReport()
{
    if (FileLst_Reports->count() == 0)
        return;
    FileLst_Reports->setCurrentRow(0);
    FileLst_ReportsClick();
    Cmd_PreviewClick();
}

void Frm_Main::SetImportProgressVisible(bool visible)
{
    ProgressBar_Import->setVisible(visible);
    Lbl_Status->setVisible(visible);
}

void Frm_Main::SetImportStatus(const QString& text) { Lbl_Status->setText(text); }

void Frm_Main::SetImportProgress(int percent)
{
    ProgressBar_Import->setValue(percent);
    QCoreApplication::processEvents();  // the window repaints during a long extraction
}

void Frm_Main::HidePreview() { Panel_Preview->hide(); }

void Frm_Main::RefreshVesselView()
{
    store::ProgramState& s = m_dm.state();
    MainActions& a = *ActionList1;
    // 1. The voyage reports, whatever tab is selected.
    s.CurrentReportType = QStringLiteral("Voyage");
    listReports();

    // 2. Long trend.
    const TrendAvailability lt = LongTrendAvailability(m_dm);
    applyTrend(lt, Lbl_LTAvailableFrom, Lbl_LTAvailableTo, Lbl_LTFrom, Lbl_LTTo, a.Action_SetupLT, a.Action_PrintLT);
    Chart_LT->setVisible(lt.available);
    Panel_LT->setCaption(lt.panelCaption);

    // 3. Short trend; its chart and panel stay as they are.
    const TrendAvailability st = ShortTrendAvailability(m_dm);
    applyTrend(st, Lbl_STAvailableFrom, Lbl_STAvailableTo, Lbl_STFrom, Lbl_STTo, a.Action_SetupLH, a.Action_PrintLH);

    // 4. Voyage summary: the fourth tab while the vessel has voyages.
    const bool voyages = RefreshVoyageSummaryAvailable(m_dm);
    a.Action_SetupVoyageSummary->setEnabled(voyages);
    {
        const QSignalBlocker block(TabControl_Reports);
        if (voyages && TabControl_Reports->count() < 4)
            TabControl_Reports->addTab(kVoyageSummaryTab);
        else if (!voyages && TabControl_Reports->count() == 4)
            TabControl_Reports->removeTab(kVoyageSummaryTabIndex);
    }

    // 5. Status bar.
    StatusPanels[1]->setText(s.CurrentVesselName);
    StatusPanels[3]->setText(LastImportText(m_dm));
}

}  // namespace orv
