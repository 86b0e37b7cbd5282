#include "ui/formwidgets.h"

#include "core/prompts.h"
#include "core/resourcestrings.h"
#include "core/text/textfile.h"
#include "maps/messages.h"
#include "recording/messages.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace velmora::ui {

QLabel* MakeLabel(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QLabel* NamedLabel(const char* objectName, const char* caption, QWidget* parent) {
    return MakeLabel(QString::fromUtf8(caption), QString::fromLatin1(objectName), parent);
}

QPushButton* NamedButton(const char* objectName, const char* caption, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setAutoDefault(false);
    return button;
}

QString ChooseFileName(const QString& caption, const QString& start, const QString& filter,
                       const QString& defaultExtension) {
    QString path = core::UserPrompts().ChooseSaveFile(caption, start, filter);
    if (!path.isEmpty() && !defaultExtension.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += defaultExtension;
    return path;
}

bool MayWrite(const QStringList& paths) {
    QStringList existing;
    for (const QString& path : paths) {
        // One of the program's own files is refused before the question whether to replace.
        if (core::IsProgramFile(path)) {
            core::UserPrompts().Message(path + QStringLiteral(": ") +
                                            core::ResStr(core::rsOutputIsProgramFile),
                                        core::MessageKind::Warning);
            return false;
        }
        if (QFileInfo::exists(path))
            existing << QFileInfo(path).fileName();
    }
    return existing.isEmpty() ||
           core::UserPrompts().YesNo(existing.join(QLatin1Char('\n')) + QLatin1Char('\n') +
                                     recording::ResStr(recording::rsReplaceQuestion));
}

QString ChooseFileToWrite(const QString& caption, const QString& start, const QString& filter,
                          const QString& defaultExtension) {
    const QString path = ChooseFileName(caption, start, filter, defaultExtension);
    if (path.isEmpty() || !MayWrite({path}))
        return {};
    return path;
}

QLabel* MakeBusyNotice(QWidget* window) {
    auto* notice = new QLabel(window);
    notice->setObjectName(QStringLiteral("BusyNotice"));
    notice->setFrameShape(QFrame::Panel);
    notice->setAlignment(Qt::AlignCenter);
    notice->setAutoFillBackground(true);
    notice->hide();
    return notice;
}

void ShowBusyNotice(QLabel* notice, bool busy) {
    if (!busy) {
        notice->hide();
        return;
    }
    const QWidget* window = notice->parentWidget();
    notice->setText(maps::ResStr(maps::rsBusyCalculating));
    notice->adjustSize();
    notice->resize(notice->width() + 40, notice->height() + 24);
    notice->move((window->width() - notice->width()) / 2,
                 (window->height() - notice->height()) / 2);
    notice->raise();
    notice->show();
}

namespace {
bool g_longRun = false;
} // namespace

LongRun::LongRun(QWidget* window) {
    if (g_longRun) {
        QApplication::beep();
        return;
    }
    g_longRun = true;
    m_started = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!window)
        return;
    QWidget* top = window->window();
    // Only the window's own controls: a progress dialog that it owns keeps its Cancel.
    for (QAbstractButton* button : top->findChildren<QAbstractButton*>()) {
        if (button->window() == top && button->isEnabled()) {
            button->setEnabled(false);
            m_disabled << button;
        }
    }
    for (QAction* action : top->findChildren<QAction*>()) {
        if (action->isEnabled() && !action->isSeparator() && !action->menu()) {
            action->setEnabled(false);
            m_disabled << action;
        }
    }
}

LongRun::~LongRun() {
    if (!m_started)
        return;
    for (const QPointer<QObject>& object : m_disabled) {
        if (auto* button = qobject_cast<QAbstractButton*>(object.data()))
            button->setEnabled(true);
        else if (auto* action = qobject_cast<QAction*>(object.data()))
            action->setEnabled(true);
    }
    QApplication::restoreOverrideCursor();
    g_longRun = false;
}

bool LongRun::Running() {
    return g_longRun;
}

BusyCursor::BusyCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor() {
    QApplication::restoreOverrideCursor();
}

} // namespace velmora::ui
