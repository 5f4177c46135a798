/*
 * Sends every message box and file dialog through one replaceable handler held in a function-local
 * static. The handler starts as the real Qt dialogs, and SetHandler falls back to them when it is
 * given nullptr. RunCommand turns any exception from a command into the error prompt. THourglass
 * holds the wait cursor for as long as it lives.
 */
#include "util/ui/TPrompts.h"

#include <QApplication>

#include <QFileDialog>
#include <QMessageBox>
#include <exception>

namespace norvale {

namespace {
class TDialogPrompts : public IPromptHandler {
public:
    void Information(QWidget* parent, const QString& text) override {
        QMessageBox::information(parent, QStringLiteral("Norvale"), text, QMessageBox::Ok);
    }
    bool Confirm(QWidget* parent, const QString& text) override {
        return QMessageBox::question(parent, QStringLiteral("Confirm"), text,
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    }
    void Error(QWidget* parent, const QString& text) override {
        QMessageBox::critical(parent, QStringLiteral("Norvale"), text, QMessageBox::Ok);
    }
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                         const QString& defaultSuffix) override {
        QFileDialog dialog(parent, caption, QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(defaultSuffix);
        // With this option the dialog itself asks nothing when the chosen file already exists.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        // A rejected dialog, or one that returns no selection, gives the empty string, which the
        // interface defines as a cancel.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().first();
    }
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter) override {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    }
};

// The static is built on first use, so a handler exists before any replacement. Because SetHandler
// never stores null, Handler can dereference it without a check.
std::unique_ptr<IPromptHandler>& Slot() {
    static std::unique_ptr<IPromptHandler> handler = std::make_unique<TDialogPrompts>();
    return handler;
}
}  // namespace

void TPrompts::SetHandler(std::unique_ptr<IPromptHandler> handler) {
    // A null argument brings back a fresh default handler instead of leaving the slot empty.
    Slot() = handler ? std::move(handler) : std::make_unique<TDialogPrompts>();
}

IPromptHandler& TPrompts::Handler() {
    return *Slot();
}

void RunCommand(QWidget* parent, const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& e) {
        // The exception's own message becomes the text of the report.
        TPrompts::Error(parent, QString::fromLatin1(e.what()));
    } catch (...) {
        // Anything not derived from std::exception still ends in a report, with a fixed text.
        TPrompts::Error(parent, QStringLiteral("An unexpected error occurred."));
    }
}

THourglass::THourglass() {
    // Qt keeps override cursors on a stack, so nested hourglasses each push one and pop their own.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

THourglass::~THourglass() {
    QApplication::restoreOverrideCursor();
}

}  // namespace norvale
