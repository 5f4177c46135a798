// The desktop program: one main window over the user's data folder.
#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "app/mainU.h"
#include "domains/TDataFolder.h"
#include "util/TPlatform.h"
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
        norvale::TPrompts::Error(nullptr, norvale::ToQ(e.what()));
        return 1;
    }

    norvale::TfrmMain window;
    window.show();
    return app.exec();
}
