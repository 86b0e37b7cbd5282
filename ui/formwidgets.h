#pragma once
// Controls made with the object name a language file addresses (Section.Name.Caption).

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLabel;
class QObject;
class QPushButton;
class QWidget;

namespace velmora::ui {

// A label.
QLabel* MakeLabel(const QString& text, const QString& name, QWidget* parent);
QLabel* NamedLabel(const char* objectName, const char* caption, QWidget* parent);
// A push button that Enter in a field does not press (no auto-default).
QPushButton* NamedButton(const char* objectName, const char* caption, QWidget* parent);

// The name chosen in the save dialog, defaultExtension (".tsv") added when it has none;
// empty when the dialog was cancelled.
QString ChooseFileName(const QString& caption, const QString& start, const QString& filter,
                       const QString& defaultExtension);
// Whether the files may be written: one of the program's own files is refused with a message;
// when some exist already the user is asked once, naming each. True when none exists or Yes.
bool MayWrite(const QStringList& paths);
// A file to be written, chosen in the save dialog: defaultExtension (".tsv") added when the
// name has none, and the user asked before an existing file is replaced. Empty when the
// dialog was cancelled or the file is not to be replaced.
QString ChooseFileToWrite(const QString& caption, const QString& start, const QString& filter,
                          const QString& defaultExtension);

// The notice "Bezig met de berekening" of a window's long computations: a framed label over
// the window, hidden until shown.
QLabel* MakeBusyNotice(QWidget* window);
// Shows the notice in the middle of its window, raised over the rest, or hides it.
void ShowBusyNotice(QLabel* notice, bool busy);

// One long run at a time in the whole program. Everything runs on the one interface thread
// and a run lets pending events through, so without this a second click would start a second
// run inside the first (an import twice, an export over its own file). While a LongRun lives
// the window's enabled buttons and menu actions are disabled (they come back when it ends) and
// the wait cursor shows. A start while another run lasts is refused: Started() is false and
// the caller returns at once; the refusal only beeps, nothing is queued.
class LongRun {
public:
    explicit LongRun(QWidget* window);
    ~LongRun();
    LongRun(const LongRun&) = delete;
    LongRun& operator=(const LongRun&) = delete;

    bool Started() const { return m_started; }
    // True while some run lasts.
    static bool Running();

private:
    bool m_started = false;
    QList<QPointer<QObject>> m_disabled;
};

// The wait cursor for as long as it lives.
struct BusyCursor {
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace velmora::ui
