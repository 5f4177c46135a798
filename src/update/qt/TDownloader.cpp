#include "update/qt/TDownloader.h"

#include <QEventLoop>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <exception>
#include <memory>

#include "util/TAscii.h"
#include "util/TTempFiles.h"
#include "util/qt/TQtText.h"

namespace norvale {

namespace {
// What Qt may hold of a body that has not been taken yet; past it, it stops reading
// from the network until the body is taken, so an endless body never piles up here.
constexpr qint64 kReadBufferBytes = qint64(1) << 20;

std::string SizeText(qint64 bytes) {
    if (bytes % (qint64(1) << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes % 1024 == 0)
        return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

int TimerMs(qint64 ms) {
    return static_cast<int>(std::clamp<qint64>(ms, 0, INT_MAX));
}

struct TDeleteLater {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

// The address a refused redirect pointed to, as the server sent it.
std::string RedirectTarget(const QNetworkReply& reply) {
    const QByteArray location = reply.rawHeader("Location");
    if (!location.isEmpty())
        return PrintableText(location.toStdString());
    return PrintableText(
        FromQ(reply.attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl().toString()));
}

// What went wrong, in words, for "Cannot download "...": %s.". Everything a server
// chose (its reason phrase, a redirect's address) is made printable first.
std::string FailureReason(const QNetworkReply& reply) {
    const QNetworkReply::NetworkError error = reply.error();
    switch (error) {
        case QNetworkReply::RemoteHostClosedError:
            // Qt reports a reset and an orderly close before the end alike.
            return "the connection was reset";
        case QNetworkReply::TooManyRedirectsError:
            return "too many redirects";
        case QNetworkReply::InsecureRedirectError:
            return "a redirect to \"" + RedirectTarget(reply) +
                   "\" was refused: it leads from https to http";
        case QNetworkReply::ProtocolUnknownError:
            if (!reply.rawHeader("Location").isEmpty())
                return "a redirect to \"" + RedirectTarget(reply) +
                       "\" was refused: only http and https are followed";
            break;
        default:
            break;
    }
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool statusError =
        (error >= QNetworkReply::ContentAccessDenied &&
         error <= QNetworkReply::UnknownContentError) ||
        (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
    if (statusError && status.isValid())
        return std::to_string(status.toInt()) + " " +
               PrintableText(
                   FromQ(reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
    return PrintableText(FromQ(reply.errorString()));
}
}  // namespace

TDownloader::TDownloader(QObject* parent) : QObject(parent) {
    manager_.setProxy(QNetworkProxy::NoProxy);
    manager_.setCookieJar(new QNetworkCookieJar(&manager_));
    manager_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

void TDownloader::Abort() {
    aborted_ = true;
    if (reply_)
        reply_->abort();
}

TDownloader::TResult TDownloader::Get(const std::string& url, qint64 maxBytes,
                                      const std::string& what) {
    QByteArray body;
    TResult result = Fetch(url, maxBytes, what, [&](const QByteArray& piece) { body += piece; });
    result.body = std::move(body);
    return result;
}

TDownloader::TResult TDownloader::GetToFile(const std::string& url, qint64 maxBytes,
                                            const std::string& what, TTempFile& file) {
    return Fetch(url, maxBytes, what, [&](const QByteArray& piece) {
        file.Write(std::string_view(piece.constData(), static_cast<std::size_t>(piece.size())));
    });
}

TDownloader::TResult TDownloader::Fetch(const std::string& url, qint64 maxBytes,
                                        const std::string& what, const TTake& take) {
    const std::string shown = PrintableText(url);
    if (limits_.deadline.hasExpired())
        throw EDownloadError(limits_.deadlineMessage);

    // Tolerant parsing percent-encodes what an address may not hold as it stands.
    const QUrl address(QString::fromLatin1(url.data(), static_cast<qsizetype>(url.size())),
                       QUrl::TolerantMode);
    QNetworkRequest request(address);
    request.setRawHeader("Accept", kDownloadAccept);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(kDownloadUserAgent));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray(kDownloadContentType));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // A slow list is still a list: only a server that sends nothing at all for a while
    // is given up on, by the timer below.
    request.setTransferTimeout(0);

    aborted_ = false;
    TResult result;
    qint64 received = 0;
    std::string failure;
    std::exception_ptr takeError;
    bool begun = false;
    const std::unique_ptr<QNetworkReply, TDeleteLater> owned(manager_.get(request));
    QNetworkReply* reply = owned.get();
    reply_ = reply;
    reply->setReadBufferSize(kReadBufferBytes);

    const auto fail = [&](std::string message) {
        if (failure.empty() && !takeError)
            failure = std::move(message);
        reply->abort();
    };
    const auto tooLarge = [&] {
        fail("The " + what + " at \"" + shown + "\" is larger than " + SizeText(maxBytes) + ".");
    };
    const auto begin = [&] {
        if (begun)
            return;
        begun = true;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        emit WorkBegin(announced > 0 ? announced : 0);
    };
    // Takes what Qt holds, a piece at a time, refusing the byte past maxBytes.
    const auto drain = [&] {
        while (failure.empty() && reply->bytesAvailable() > 0) {
            const QByteArray piece =
                reply->read(std::min(reply->bytesAvailable(), kReadBufferBytes));
            if (piece.isEmpty())
                return;
            received += piece.size();
            if (received > maxBytes) {
                tooLarge();
                return;
            }
            take(piece);
        }
    };

    // Precise: a coarse timer may fire up to 5 % early, before the promised silence.
    QTimer stall;
    stall.setSingleShot(true);
    stall.setTimerType(Qt::PreciseTimer);
    // A timer may still go off after the last byte came in, before the loop ends: a
    // finished transfer is not failed after the fact.
    connect(&stall, &QTimer::timeout, this, [&] {
        if (!reply->isFinished())
            fail("The server at \"" + shown + "\" stopped answering.");
    });
    const auto alive = [&] {
        if (failure.empty())
            stall.start(TimerMs(std::max<qint64>(limits_.stallMs, 1)));
    };
    // A timer runs at most INT_MAX ms; a later deadline is reached in several runs.
    QTimer ceiling;
    ceiling.setSingleShot(true);
    ceiling.setTimerType(Qt::PreciseTimer);
    const auto armCeiling = [&] {
        if (limits_.deadline.isForever())
            return;
        if (limits_.deadline.hasExpired()) {
            if (!reply->isFinished())
                fail(limits_.deadlineMessage);
            return;
        }
        ceiling.start(TimerMs(limits_.deadline.remainingTime()));
    };
    connect(&ceiling, &QTimer::timeout, this, armCeiling);

    connect(reply, &QNetworkReply::metaDataChanged, this, alive);
    connect(reply, &QNetworkReply::redirected, this, alive);
    connect(reply, &QNetworkReply::readyRead, this, [&] {
        alive();
        if (!failure.empty() || takeError)
            return;
        begin();
        // No exception may leave a slot: a write that fails ends the transfer and its
        // error travels on once the loop has ended.
        try {
            drain();
        } catch (...) {
            takeError = std::current_exception();
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [&](qint64 count, qint64 total) {
        alive();
        if (!failure.empty() || takeError || !begun)
            return;
        if (total > maxBytes) {
            tooLarge();
            return;
        }
        emit Work(count);
    });
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    alive();
    armCeiling();
    if (!reply->isFinished())
        loop.exec(QEventLoop::AllEvents);
    // The handlers above hold this call's locals; nothing may reach them after it.
    stall.stop();
    ceiling.stop();
    disconnect(reply, nullptr, this, nullptr);
    disconnect(&stall, nullptr, this, nullptr);
    disconnect(&ceiling, nullptr, this, nullptr);
    reply_.clear();

    if (aborted_) {
        result.cancelled = true;
        return result;
    }
    if (takeError)
        std::rethrow_exception(takeError);
    if (!failure.empty())
        throw EDownloadError(failure);
    if (reply->error() != QNetworkReply::NoError)
        throw EDownloadError("Cannot download \"" + shown + "\": " + FailureReason(*reply) + ".");
    begin();
    drain();
    if (!failure.empty())
        throw EDownloadError(failure);
    // Qt may report a body that a closed connection cut short as a finished one; the
    // length the server announced tells (only for a body taken as it was sent).
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (announced > 0 && received < announced && reply->rawHeader("Content-Encoding").isEmpty())
        throw EDownloadError("Cannot download \"" + shown + "\": the connection was reset.");
    emit WorkEnd();
    return result;
}

}  // namespace norvale
