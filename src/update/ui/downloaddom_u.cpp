/*
 * Runs one list update from the web, or the import of one list file, inside a modal dialog and
 * shows its progress. Execute shows the dialog; showEvent resets StartedFlag and queues
 * FormActivate, and only the first activation after each showing calls Run. Run builds the
 * session's rules, then either downloads through the TDownloader, whose WorkBegin, Work and
 * WorkEnd signals drive the bar, or imports importPath_. A result that was neither cancelled nor
 * failed replaces the session's lists. FinalBlock then emits RunEnded and queues the close. While
 * running_ is set, closeEvent, reject and done all refuse, so the dialog ends only through that
 * queued close after Run returns.
 */
#include "update/ui/downloaddom_u.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <limits>

#include "session/TSession.h"
#include "update/TListImport.h"
#include "update/qt/TDownloader.h"
#include "update/qt/TUpdateRun.h"
#include "util/qt/TQtText.h"
#include "util/ui/TPrompts.h"

namespace norvale {

namespace {
// Shared by the constructor and PrepareUpdate, so a reused dialog starts with the same text.
constexpr const char* kCheckingText = "Checking for connection...";
}

TfrmUpdateB::TfrmUpdateB(TSession& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      session_(session) {
    // No title-bar buttons: while the run goes on only Cancel can act, and it ends the
    // run rather than the window.
    setObjectName(QStringLiteral("frmUpdateB"));
    setModal(true);
    setFixedSize(414, 163);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("HeaderPanel"));
    header->setFixedHeight(51);
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, Qt::white);
    header->setPalette(palette);
    auto* headerLayout = new QHBoxLayout(header);
    auto* picture = new QLabel(header);
    picture->setPixmap(style()->standardIcon(QStyle::SP_ArrowDown).pixmap(32, 32));
    picture->setFixedSize(32, 32);
    Heading = new QLabel(header);
    Heading->setObjectName(QStringLiteral("Heading"));
    QFont bold = Heading->font();
    bold.setBold(true);
    Heading->setFont(bold);
    headerLayout->addWidget(picture);
    headerLayout->addWidget(Heading, 1);
    layout->addWidget(header);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 4, 16, 0);
    Label1 = new QLabel(QString::fromLatin1(kCheckingText), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setFixedWidth(381);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Not auto-default, so pressing Enter does not trigger Cancel through this button.
    btnCancel->setAutoDefault(false);
    body->addWidget(Label1);
    body->addWidget(ProgressBar1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnCancel);
    body->addLayout(buttons);
    layout->addLayout(body);

    // Parented to the dialog, so it is destroyed with it; its three work signals drive the
    // progress bar.
    IdHTTP1 = new TDownloader(this);
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(IdHTTP1, &TDownloader::WorkBegin, this,
            [this](qint64 size) { IdHTTP1WorkBegin(size); });
    connect(IdHTTP1, &TDownloader::Work, this, [this](qint64 count) { IdHTTP1Work(count); });
    connect(IdHTTP1, &TDownloader::WorkEnd, this, [this] { IdHTTP1WorkEnd(); });

    // A new dialog defaults to the web update; PrepareImport switches it to an import before
    // Execute.
    PrepareUpdate();
}

TfrmUpdateB::~TfrmUpdateB() = default;

void TfrmUpdateB::PrepareUpdate() {
    // An empty importPath_ is what makes Run choose RunDownload.
    importPath_.clear();
    setWindowTitle(QStringLiteral("Update Domains"));
    Heading->setText(QStringLiteral("Download expiring domains...."));
    Label1->setText(QString::fromLatin1(kCheckingText));
}

void TfrmUpdateB::PrepareImport(const std::string& path) {
    importPath_ = path;
    setWindowTitle(QStringLiteral("Import List"));
    Heading->setText(QStringLiteral("Import expiring domains...."));
    Label1->setText(QStringLiteral("Loading..."));
}

void TfrmUpdateB::Execute() {
    // Reset on each call so that a dialog reused after an earlier run can still activate
    // (closing_) and still reach its own FinalBlock.
    closing_ = false;
    finalBlockDone_ = false;
    exec();
    // If the showing ended without a run reaching FinalBlock, RunEnded is still emitted here, so
    // the window gets its controls back.
    if (!finalBlockDone_)
        FinalBlock();
}

void TfrmUpdateB::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
    // The run waits until the dialog is on screen; an offscreen or unfocused dialog may
    // never be activated, so the showing itself asks for the first activation.
    QMetaObject::invokeMethod(
        this, [this] { FormActivate(); }, Qt::QueuedConnection);
}

// The base class handles the event first. FormActivate's own checks keep repeated activations,
// including the queued one from showEvent, from starting a second run.
bool TfrmUpdateB::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return handled;
}

void TfrmUpdateB::FormShow() {
    StartedFlag = false;
}

void TfrmUpdateB::FormActivate() {
    // closing_ makes an activation that arrives after FinalBlock's queued close do nothing.
    if (!isVisible() || closing_)
        return;
    ProgressBar1->setValue(0);
    // Every activation zeroes the bar, but only the first one after FormShow gets past this check.
    // Activations handled inside Run's event processing therefore stop here.
    if (StartedFlag)
        return;
    StartedFlag = true;
    Run();
}

void TfrmUpdateB::FormClose() {
    // Cleared for the next showing, so a Cancel in this run cannot cancel the next one.
    CancelFlag = false;
    StartedFlag = false;
}

void TfrmUpdateB::btnCancelClick() {
    CancelFlag = true;
    // At once: a stalled transfer sends no progress that could notice the flag.
    IdHTTP1->Abort();
}

// A size of 0 leaves the maximum as it was. Larger sizes are clamped to INT_MAX because
// QProgressBar takes an int: a 3,000,000,000-byte transfer gets a maximum of 2147483647.
void TfrmUpdateB::IdHTTP1WorkBegin(qint64 size) {
    Label1->setText(QStringLiteral("Download domains..."));
    ProgressBar1->setValue(0);
    if (size != 0)
        ProgressBar1->setMaximum(
            static_cast<int>(std::min<qint64>(size, std::numeric_limits<int>::max())));
}

void TfrmUpdateB::IdHTTP1Work(qint64 count) {
    // Checked on every progress step as well as at the click: a Cancel seen here aborts again and
    // skips the bar update.
    if (CancelFlag) {
        IdHTTP1->Abort();
        return;
    }
    // While the update has switched quiet on through hooks.quiet, progress steps neither move the
    // bar nor process events.
    if (QuietFlag)
        return;
    // Processing events here is what lets a Cancel click be handled during a transfer.
    ProcessEvents();
    // Clamped to the maximum: with a maximum of 1000, a count of 1500 shows 1000.
    ProgressBar1->setValue(static_cast<int>(std::min<qint64>(count, ProgressBar1->maximum())));
}

void TfrmUpdateB::IdHTTP1WorkEnd() {
    if (QuietFlag)
        return;
    Label1->setText(QStringLiteral("Download completed."));
    // A maximum and value of 1 show a full bar, whatever size WorkBegin set.
    ProgressBar1->setMaximum(1);
    ProgressBar1->setValue(1);
}

void TfrmUpdateB::ProcessEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TfrmUpdateB::ImportProgress(std::size_t lineIndex) {
    Label1->setText(ToQ(LoadingText(lineIndex)));
    // Repainting directly, rather than only queueing an update, makes the line number visible even
    // when events are processed only occasionally.
    Label1->repaint();
    ProcessEvents();
}

void TfrmUpdateB::Run() {
    running_ = true;
    // Cleared first, so the getters never report an earlier run's results after this one fails or
    // is cancelled.
    importedSummary_.clear();
    notices_.clear();
    std::string error;
    try {
        // Inside the guarded part: a rule that cannot be built still ends the run with
        // the controls given back and the dialog closed.
        session_.BuildActiveRules();
        ProcessEvents();
        repaint();
        TImportResult result;
        if (importPath_.empty()) {
            RunDownload(result);
        } else {
            RunImport(result);
        }
        // A Cancel at any point keeps the lists as they were, in memory and on disk.
        if (!result.cancelled && !CancelFlag) {
            // The summary is taken before the result is moved into the session.
            std::string summary = ImportedText(result);
            session_.ReplaceDomainLists(std::move(result));
            importedSummary_ = std::move(summary);
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    // Reached whether the run finished, was cancelled or threw. The close it queues runs only
    // after Run returns, by which time running_ is false and done no longer refuses.
    FinalBlock();
    running_ = false;
    // A failure that follows a Cancel is not reported.
    if (!error.empty() && !CancelFlag)
        TPrompts::Error(parentWidget(), ToQ(error));
}

void TfrmUpdateB::RunDownload(TImportResult& result) {
    session_.CleanDataFolder();
    TUpdateHooks hooks;
    hooks.status = [this](const std::string& text) {
        Label1->setText(ToQ(text));
        repaint();
    };
    // Appends each notice to notices_, separated by newlines, and also shows it as the status
    // through its own copy of the status hook.
    hooks.notice = [this, status = hooks.status](const std::string& text) {
        notices_ += (notices_.empty() ? "" : "\n") + text;
        status(text);
    };
    hooks.quiet = [this](bool on) { QuietFlag = on; };
    hooks.resourcesChanged = [this] { emit ResourcesChanged(); };
    hooks.processEvents = [this] { ProcessEvents(); };
    hooks.matcher = session_.Matcher();
    hooks.progress = [this](std::size_t i) { ImportProgress(i); };
    // The update reads the flag through this pointer, so a Cancel clicked while it runs reaches
    // it.
    hooks.cancel = &CancelFlag;
    result = RunUpdate(*IdHTTP1, session_.Folder(), session_.Store(),
                       TWebAddresses::Load(session_.Store()), hooks);
}

void TfrmUpdateB::RunImport(TImportResult& result) {
    Label1->setText(QStringLiteral("Loading..."));
    Label1->repaint();
    ProcessEvents();
    result = session_.ImportListFile(
        importPath_, [this](std::size_t i) { ImportProgress(i); }, &CancelFlag);
}

void TfrmUpdateB::FinalBlock() {
    // Set first so that Execute does not call FinalBlock a second time.
    finalBlockDone_ = true;
    emit RunEnded();
    // Closes once the run has returned, in place of a posted window message.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Setting closing_ stops FormActivate from zeroing the bar or starting a run after
            // this point.
            closing_ = true;
            // If the dialog is already hidden because the showing ended some other way, there is
            // nothing to close.
            if (isVisible())
                done(QDialog::Accepted);
        },
        Qt::QueuedConnection);
}

void TfrmUpdateB::closeEvent(QCloseEvent* event) {
    if (running_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmUpdateB::reject() {
    if (running_)
        return;  // Escape does not end a run; Cancel does
    QDialog::reject();
}

void TfrmUpdateB::done(int result) {
    // done is refused mid-run; FormClose clears the flags only when the dialog really closes.
    if (running_)
        return;
    FormClose();
    QDialog::done(result);
}

}  // namespace norvale
