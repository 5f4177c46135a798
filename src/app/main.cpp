// The desktop program: one main window over the user's data folder.
#include <QApplication>
#include <QIcon>
#include <QPointer>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "app/mainU.h"
#include "domains/TDataFolder.h"
#include "util/TPlatform.h"
#include "util/qt/TInstanceChannel.h"
#include "util/qt/TQtText.h"
#include "util/ui/TPrompts.h"

namespace {

constexpr const char* kUsage =
    "Usage: norvale [--help | --version]\n"
    "\n"
    "Opens Norvale's main window on the data folder $XDG_DATA_HOME/Norvale/\n"
    "(by default ~/.local/share/Norvale/). The options of the Qt toolkit are accepted too.\n"
    "\n"
    "  --help, -h  show this text\n"
    "  --version   show the version\n"
    "\n"
    "norvale-cli does the same work without a window; see norvale-cli --help.\n";

// --help and --version are answered before the application object exists, so they
// need no display, open no window and leave the data folder and its lock alone.
std::optional<int> AnswerInformationOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("norvale %s\n", norvale::ProgramVersion().c_str());
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    return std::nullopt;
}

// The icon the desktop entry names, for the windows themselves; the sizes are the
// renderings that are installed under the hicolor theme.
QIcon ApplicationIcon() {
    QIcon icon;
    for (const int size : {48, 128, 256})
        icon.addFile(QStringLiteral(":/icons/norvale-%1.png").arg(size), QSize(size, size));
    return icon;
}

// What a second start on the same folder asks for: the window, or the dialog the user
// has open over it, in front and ready for keys, whatever state it was left in.
void BringToFront(QWidget& window) {
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &window) {
        modal->raise();
        modal->activateWindow();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> exitCode = AnswerInformationOption(argc, argv))
        return std::fflush(stdout) == 0 ? *exitCode : 1;

    norvale::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    norvale::TfrmMain::NameApplication();
    QApplication::setWindowIcon(ApplicationIcon());

    const norvale::TDataFolder folder(norvale::PlatformDataFolder());
    folder.EnsureDataFolder();
    std::unique_ptr<norvale::TDataFolderLock> lock;
    try {
        lock = std::make_unique<norvale::TDataFolderLock>(folder);
    } catch (const std::exception& e) {
        // The user who starts it again wants the window that is already there.
        if (std::strcmp(e.what(), norvale::TDataFolderLock::kAlreadyRunning) == 0 &&
            norvale::TInstanceChannel::AskToShow(folder.DataFolder()))
            return 0;
        norvale::TPrompts::Error(nullptr, norvale::ToQ(e.what()));
        return 1;
    }

    // Without the channel the program still runs; a second start then only says so.
    norvale::TInstanceChannel channel;
    channel.Listen(folder.DataFolder());
    // A request that comes while the window is still being made needs no answer: the
    // window shows in front when it is ready.
    QPointer<QWidget> front;
    QObject::connect(&channel, &norvale::TInstanceChannel::ShowRequested, [&front] {
        if (front)
            BringToFront(*front);
    });
    norvale::TMainOptions options;
    options.listsInBackground = true;
    norvale::TfrmMain window(options);
    front = &window;
    window.show();
    return app.exec();
}
