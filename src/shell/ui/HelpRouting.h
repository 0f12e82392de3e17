// Context help: every widget may carry a help context number (the property "helpContext"); F1 shows
// the topic of the nearest number found on the focused widget or its containers. A dialog's Help
// button (a button named "Cmd_Help") shows its number's topic when clicked; the charts' pop-up
// "&Help" items ask for a number directly. The main window installs
// the routing from `FormCreate` when the help file exists; the three help commands name a topic and
// window type of a help file and work without it.
#pragma once
#include <QObject>
#include <QString>

class QAbstractButton;
class QWidget;

namespace orv {

class HelpWindow;

// The help context numbers of the program's forms and controls.
namespace help {
constexpr int AboutBox = 101;            // about box and its OK button
constexpr int TrendSetup = 104;          // charts' pop-up Help items, long and short trend setup dialogs
constexpr int MainWindow = 201;          // main window and the report tab control
constexpr int ConfigVessel = 301;        // Help button of the vessel configuration dialog
constexpr int ImportData = 302;          // Help button of the manual import dialog
constexpr int ImportLog = 303;           // Help button of the import log dialog
constexpr int Options = 304;             // Help button of the options dialog
constexpr int SelectVessel = 305;        // Help button of the vessel selection dialog
constexpr int TrendCharts = 306;         // the long trend and short trend charts
}  // namespace help

class HelpRouting : public QObject {
    Q_OBJECT
public:
    static constexpr const char* PropertyName = "helpContext";

    // Installs context help on the help file: an event filter on the application that answers F1 and
    // connects the "Cmd_Help" buttons of every window when it is shown.
    // Returns false, and installs nothing, when the file does not exist. Installing again switches to
    // the new file.
    static bool install(const QString& helpFileName);
    static void uninstall();
    static bool isInstalled();
    static QString helpFileName();

    static void setHelpContext(QWidget* widget, int number);
    // A dialog's Help button: carries the number and shows its topic when clicked.
    static void attachHelpButton(QAbstractButton* button, int number);
    // The widget's own number, 0 when it has none.
    static int helpContext(const QWidget* widget);
    // The number of the widget or of its nearest container that has one; 0 when none has.
    static int nearestHelpContext(const QWidget* widget);

    // Shows the topic of a help context number in the help window, brought to the front. False when
    // no routing is installed (nothing happens) or the file cannot be read (an error box says why).
    static bool showContext(int number);
    // F1 on a widget: the nearest number's topic. False when there is none or nothing is installed.
    static bool showHelpFor(const QWidget* widget);
    // A help command's request, "<file>::/About.htm>ORVIndex": opens that file (the installed one when
    // the request names none) and shows the topic on the window type's tab. A missing or unreadable
    // file is reported in an error box.
    static bool showTopic(const QString& request);

    // The help window, once a request has opened it; nullptr before.
    static HelpWindow* window();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    static HelpWindow* openWindow(const QString& fileName);
};

}  // namespace orv
