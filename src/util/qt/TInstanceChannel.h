#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <string>

namespace norvale {

// One window per data folder. The copy that holds the folder's lock listens on a local
// socket named after the folder; a second start on the same folder asks it to bring its
// window to the front instead of only saying that it runs.
class TInstanceChannel : public QObject {
    Q_OBJECT

public:
    explicit TInstanceChannel(QObject* parent = nullptr);
    ~TInstanceChannel() override;

    // The socket's name: in the data folder when the path fits a local socket's address,
    // else a name made from the folder in the user's runtime folder.
    static QString ServerName(const std::string& dataFolder);

    // Only for the holder of the folder's lock: the socket of a copy that was killed is
    // still there, and only the lock tells that nobody listens on it any more. False
    // when the socket cannot be made; the program then runs without it.
    bool Listen(const std::string& dataFolder);

    // From a second start: asks the copy that listens to show its window. True once it
    // has said that it did; false when nobody answers within timeoutMs.
    static bool AskToShow(const std::string& dataFolder, int timeoutMs = 3000);

signals:
    void ShowRequested();

private:
    void Answer();

    QLocalServer server_;
};

}  // namespace norvale
