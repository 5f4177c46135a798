#include "util/qt/TInstanceChannel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>

namespace norvale {

namespace {

const QByteArray kShow = QByteArrayLiteral("show\n");
const QByteArray kShown = QByteArrayLiteral("shown\n");
// Longer than any request; whoever sends more is not a second start.
constexpr qint64 kMaxMessage = 64;
// A local socket's address holds 108 bytes with its terminating zero on Linux, fewer
// elsewhere.
constexpr qsizetype kMaxSocketPath = 100;

}  // namespace

TInstanceChannel::TInstanceChannel(QObject* parent) : QObject(parent) {
    connect(&server_, &QLocalServer::newConnection, this, &TInstanceChannel::Answer);
}

TInstanceChannel::~TInstanceChannel() = default;

QString TInstanceChannel::ServerName(const std::string& dataFolder) {
    QString folder = QFile::decodeName(QByteArray::fromStdString(dataFolder));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString beside = folder + QStringLiteral("norvale.socket");
    if (QFile::encodeName(beside).size() <= kMaxSocketPath)
        return beside;
    // Two spellings of one folder share its lock, so they must share the name too.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(canonical.isEmpty() ? folder : canonical),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(24);
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    return runtime + QStringLiteral("/norvale-") + QString::fromLatin1(hash) +
           QStringLiteral(".socket");
}

bool TInstanceChannel::Listen(const std::string& dataFolder) {
    const QString name = ServerName(dataFolder);
    // A user-only socket is made aside and renamed into place, which replaces a stale
    // one as well; removing it first keeps that true whatever the options.
    QLocalServer::removeServer(name);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    return server_.listen(name);
}

void TInstanceChannel::Answer() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxMessage)
                    socket->abort();
                return;
            }
            if (socket->readLine(kMaxMessage + 1) == kShow) {
                emit ShowRequested();
                socket->write(kShown);
            }
            socket->disconnectFromServer();
        });
    }
}

bool TInstanceChannel::AskToShow(const std::string& dataFolder, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    const auto left = [&] {
        return static_cast<int>(std::max<qint64>(0, timeoutMs - timer.elapsed()));
    };
    QLocalSocket socket;
    socket.connectToServer(ServerName(dataFolder));
    if (!socket.waitForConnected(left()))
        return false;
    socket.write(kShow);
    // Its answer can only come once the request has gone; a failed write shows as no answer.
    socket.waitForBytesWritten(left());
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() <= kMaxMessage) {
        if (left() == 0 || !socket.waitForReadyRead(left()))
            return false;
        answer += socket.readAll();
    }
    return answer == kShown;
}

}  // namespace norvale
