#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

#include "util/ENorvaleError.h"

class QNetworkReply;

namespace norvale {

class TTempFile;

// A download failed: no connection, an error status, a refused redirect, too large, a
// server that stopped answering, the time of the whole update used up.
class EDownloadError : public ENorvaleError {
public:
    using ENorvaleError::ENorvaleError;
};

// How long a transfer may wait and run.
struct TDownloadLimits {
    qint64 stallMs = 60000;  // no byte for this long: "The server at ... stopped answering."
    QDeadlineTimer deadline{QDeadlineTimer::Forever};  // when every transfer must have ended
    std::string deadlineMessage;  // the error of a transfer still running at the deadline
};

// HTTP GET over Qt Network for the update run. A call waits in a local event loop, so
// windows stay responsive exactly as long as it waits; there are no threads. Usable
// without widgets (norvale-cli).
class TDownloader : public QObject {
    Q_OBJECT

public:
    explicit TDownloader(QObject* parent = nullptr);

    struct TResult {
        QByteArray body;         // Get only
        bool cancelled = false;  // Abort() ended it; the body is then incomplete
    };

    void SetLimits(TDownloadLimits limits) { limits_ = std::move(limits); }
    const TDownloadLimits& Limits() const { return limits_; }

    // GETs url (http or https; redirects followed unless they lead from https to http)
    // into memory. A body that grows past maxBytes, or announces more, ends the transfer
    // with an error that says so; what names the text for that message ("the list").
    TResult Get(const std::string& url, qint64 maxBytes, const std::string& what);
    // The same, the body written to file as it arrives and never gathered in memory.
    TResult GetToFile(const std::string& url, qint64 maxBytes, const std::string& what,
                      TTempFile& file);

    // Ends the transfer in flight at once, even while no data arrives.
    void Abort();
    bool Busy() const { return !reply_.isNull(); }

signals:
    // The response body begins, with its announced size (0 when not announced).
    void WorkBegin(qint64 size);
    // Bytes of this body received so far.
    void Work(qint64 count);
    // The body arrived whole.
    void WorkEnd();

private:
    using TTake = std::function<void(const QByteArray& piece)>;
    TResult Fetch(const std::string& url, qint64 maxBytes, const std::string& what,
                  const TTake& take);

    QNetworkAccessManager manager_;
    QPointer<QNetworkReply> reply_;
    TDownloadLimits limits_;
    bool aborted_ = false;
};

// The request headers every download sends.
constexpr const char* kDownloadAccept = "text/html, */*";
constexpr const char* kDownloadUserAgent = "Mozilla/3.0 (compatible; Indy Library)";
constexpr const char* kDownloadContentType = "text/html";

}  // namespace norvale
