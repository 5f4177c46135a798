// bench_window_start DATA_FOLDER SETTINGS_FILE
//
// The desktop window over a data folder, as the program starts it (lists read in the
// background): prints the wall clock (seconds since the epoch) when the window is on
// screen and when its lists are in, so that the case can time both from the moment it
// started the process. Ends at once after that, without the window's teardown.
#include <QApplication>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/mainU.h"

namespace {
double Now() {
    const std::chrono::duration<double> since = std::chrono::system_clock::now().time_since_epoch();
    return since.count();
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_window_start DATA_FOLDER SETTINGS_FILE\n");
        return 2;
    }
    QApplication app(argc, argv);
    norvale::TMainOptions options;
    options.dataFolder = argv[1];
    options.settingsFile = argv[2];
    options.listsInBackground = true;
    norvale::TfrmMain window(options);
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();  // the first paint
    std::printf("window_shown %.6f\n", Now());
    while (window.ReadingLists()) QApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("lists_in %.6f records %zu\n", Now(),
                window.Session().kbmMemTable1().TotalRecordCount());
    std::fflush(stdout);
    std::_Exit(0);
}
