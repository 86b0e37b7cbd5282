#include "ui/qtprompts.h"

#include "ui/tprogress.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

namespace velmora::ui {

QtPrompts::QtPrompts(QWidget* parent) : m_parent(parent) {}

void QtPrompts::Message(const QString& text, core::MessageKind kind) {
    if (Unattended(text))
        return;
    const QString title = QApplication::applicationDisplayName();
    switch (kind) {
    case core::MessageKind::Warning:
        QMessageBox::warning(m_parent, title, text);
        break;
    case core::MessageKind::Error:
        QMessageBox::critical(m_parent, title, text);
        break;
    case core::MessageKind::Information:
    case core::MessageKind::Confirmation:
        QMessageBox::information(m_parent, title, text);
        break;
    }
}

bool QtPrompts::YesNo(const QString& text) {
    if (Unattended(text))
        return false;
    return QMessageBox::question(m_parent, QApplication::applicationDisplayName(), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool QtPrompts::YesNoDefaultNo(const QString& text) {
    if (Unattended(text))
        return false;
    return QMessageBox::question(m_parent, QApplication::applicationDisplayName(), text,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

bool QtPrompts::ConfirmAction(const QString& text, const QString& action) {
    if (Unattended(text))
        return false;
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text,
                    QMessageBox::Cancel, m_parent);
    QPushButton* go = box.addButton(action, QMessageBox::AcceptRole);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == go;
}

core::Answer QtPrompts::YesNoCancel(const QString& text) {
    if (Unattended(text))
        return core::Answer::Cancel;
    switch (QMessageBox::question(m_parent, QApplication::applicationDisplayName(), text,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return core::Answer::Yes;
    case QMessageBox::No:
        return core::Answer::No;
    default:
        return core::Answer::Cancel;
    }
}

bool QtPrompts::OkAbort(const QString& text) {
    if (Unattended(text))
        return false;
    return QMessageBox::question(m_parent, QApplication::applicationDisplayName(), text,
                                 QMessageBox::Ok | QMessageBox::Abort) == QMessageBox::Ok;
}

std::optional<QString> QtPrompts::InputText(const QString& caption, const QString& prompt,
                                            const QString& initial) {
    if (Unattended(prompt))
        return std::nullopt;
    bool ok = false;
    const QString text =
        QInputDialog::getText(m_parent, caption, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString QtPrompts::ChooseOpenFile(const QString& caption, const QString& startDir,
                                  const QString& filter) {
    if (Unattended(QString()))
        return {};
    return QFileDialog::getOpenFileName(m_parent, caption, startDir, filter);
}

QString QtPrompts::ChooseSaveFile(const QString& caption, const QString& startPath,
                                  const QString& filter) {
    if (Unattended(QString()))
        return {};
    // The program asks its own overwrite question where it needs one.
    return QFileDialog::getSaveFileName(m_parent, caption, startPath, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString QtPrompts::ChooseFolder(const QString& title, const QString& startDir,
                                bool allowNewFolder) {
    if (Unattended(QString()))
        return {};
    QFileDialog dialog(m_parent, title, startDir);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::ReadOnly, !allowNewFolder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString folder = dialog.selectedFiles().constFirst();
    return QFileInfo(folder).isDir() ? folder : QString();
}

std::optional<core::TColor> QtPrompts::ChooseColor(core::TColor initial) {
    if (Unattended(QString()))
        return std::nullopt;
    const QColor color = QColorDialog::getColor(core::ToQColor(initial), m_parent);
    if (!color.isValid())
        return std::nullopt;
    return core::FromQColor(color);
}

std::optional<QFont> QtPrompts::ChooseFont(const QFont& initial) {
    if (Unattended(QString()))
        return std::nullopt;
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, m_parent);
    if (!ok)
        return std::nullopt;
    return font;
}

void QtPrompts::SetProgressRange(int minimum, int maximum) {
    if (m_progress)
        m_progress->SetRange(minimum, maximum);
}

void QtPrompts::StartProgress() {
    if (m_ending)
        return;
    if (m_progress)
        m_progress->StartProgress();
}

bool QtPrompts::StepProgress(int position) {
    if (m_ending)
        return true;
    return m_progress ? m_progress->StepProgress(position) : false;
}

void QtPrompts::FinishProgress() {
    if (m_progress && !m_ending)
        m_progress->FinishProgress();
}

void QtPrompts::SetEnding() {
    m_ending = true;
    if (m_progress)
        m_progress->hide();
}

bool QtPrompts::Unattended(const QString& text) {
    if (!m_ending)
        return false;
    if (!text.isEmpty()) {
        QString line = text;
        line.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        line.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    return true;
}

void CloseOpenDialogs() {
    // A dialog opened over another closes first; a few rounds reach the bottom of any stack.
    for (int round = 0; round < 8; ++round) {
        bool closed = false;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(window);
            if (!dialog || !dialog->isVisible())
                continue;
            // A message box closed so answers neither Yes nor OK nor its action button; what
            // it said goes to the error stream, as nobody will read it on the screen.
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                std::fprintf(stderr, "%s\n", box->text().toLocal8Bit().constData());
                std::fflush(stderr);
                box->done(QMessageBox::Cancel);
            } else {
                dialog->reject();
            }
            closed = true;
        }
        if (!closed)
            return;
    }
}

} // namespace velmora::ui
