/*
 * Runs one availability check of a list of domains over Qt networking, at the pace TRdapScheduler
 * allows. Start resolves each domain with the bootstrap, queues those that have a URL and answers
 * the rest. Pump starts whatever the scheduler lets go and arms wake_ for the next slot. Each
 * reply ends in Done, which builds a TRdapReply and either retries a 429 or records the answer and
 * pumps again. Results fill results_ by domain index and are announced with Checked, then
 * Finished. LoadRdapBootstrap supplies the registry from the kept copy or from a download.
 */
#include "availability/qt/TRdapChecker.h"

#include <QEventLoop>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <algorithm>
#include <utility>

#include "availability/TBootstrapCache.h"
#include "availability/qt/TRdapJson.h"
#include "domains/TDataFolder.h"
#include "update/qt/TDownloader.h"
#include "util/TAscii.h"
#include "util/TPlatform.h"
#include "util/qt/TQtText.h"

namespace norvale {

namespace {
// QTimer takes an int, so waits are clamped to between zero and one day: a negative wait fires at
// once and a huge one cannot overflow.
int TimerMs(std::int64_t ms) {
    return static_cast<int>(std::clamp<std::int64_t>(ms, 0, 24 * 60 * 60 * 1000));
}
}  // namespace

TRdapChecker::TRdapChecker(TRdapBootstrap bootstrap, TRdapLimits limits, QObject* parent)
    : QObject(parent),
      bootstrap_(std::move(bootstrap)),
      limits_(limits),
      scheduler_(limits.PerSecond, limits.MaxInFlight) {
    // Requests go out directly, without any proxy.
    manager_.setProxy(QNetworkProxy::NoProxy);
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    // One wake_ timer brings Pump back when the next slot opens; starting it again replaces the
    // earlier wait.
    connect(&wake_, &QTimer::timeout, this, &TRdapChecker::Pump);
    clock_.start();
}

TRdapChecker::~TRdapChecker() {
    // Replies of a run that is dropped must not call back into a checker that is gone.
    for (TRequest& request : jobs_)
        if (request.reply) {
            disconnect(request.reply, nullptr, this, nullptr);
            request.reply->abort();
            request.reply->deleteLater();
        }
}

void TRdapChecker::Start(std::vector<std::string> domains) {
    domains_ = std::move(domains);
    // results_ is sized up front so Answer can fill any index in any order.
    results_.assign(domains_.size(), std::nullopt);
    running_ = true;
    cancelled_ = false;
    std::vector<std::pair<int, TRdapQuery::TKind>> unasked;
    for (std::size_t i = 0; i < domains_.size(); ++i) {
        const TRdapQuery query = bootstrap_.QueryFor(domains_[i]);
        if (query.Kind != TRdapQuery::TKind::Url) {
            unasked.emplace_back(static_cast<int>(i), query.Kind);
            continue;
        }
        // The job numbers index jobs_ and urls_, which grow along with them; jobs_[job].index maps
        // back to the domain's position.
        const std::size_t job = scheduler_.Add(query.Server);
        jobs_.resize(job + 1);
        jobs_[job].index = static_cast<int>(i);
        urls_.resize(job + 1);
        urls_[job] = query.Url;
    }
    // The caller connects to the signals before any result comes.
    QTimer::singleShot(0, this, [this, unasked = std::move(unasked)] {
        for (const auto& [index, kind] : unasked) {
            if (!running_)
                return;  // cancelled by a handler of an earlier answer
            Answer(index, UnaskedResult(kind));
        }
        // Pump runs even when every domain was unasked, so EndIfDone can still emit Finished with
        // no job queued.
        Pump();
    });
}

void TRdapChecker::Pump() {
    if (!running_)
        return;
    while (true) {
        // Next is asked again after every start, so up to the in-flight cap can start in one pass.
        const TRdapScheduler::TStep step = scheduler_.Next(NowMs());
        if (step.Start) {
            Send(*step.Start);
            continue;
        }
        if (step.WaitMs)
            wake_.start(TimerMs(*step.WaitMs));
        break;
    }
    EndIfDone();
}

void TRdapChecker::Send(std::size_t job) {
    TRequest& request = jobs_[job];
    request.body.clear();
    // A retried job reuses its TRequest, so the last try's flags and body are cleared here; tries
    // counts every send against limits_.Tries.
    request.timedOut = request.tooLarge = request.redirectRefused = request.redirected = false;
    ++request.tries;

    QNetworkRequest http(QUrl(ToQ(urls_[job]), QUrl::StrictMode));
    http.setRawHeader("Accept", "application/rdap+json, application/json");
    http.setHeader(QNetworkRequest::UserAgentHeader,
                   QByteArray(("Norvale/" + ProgramVersion()).c_str()));
    // With this policy each redirect waits for redirectAllowed, which the redirected handler below
    // emits only for targets RdapRedirectAllowed accepts.
    http.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                      QNetworkRequest::UserVerifiedRedirectPolicy);
    http.setMaximumRedirectsAllowed(5);
    http.setTransferTimeout(0);  // the whole request has its own limit below
    QNetworkReply* reply = manager_.get(http);
    request.reply = reply;

    // The timer is the reply's child and goes with it. On time out it aborts the reply, which
    // leads to finished, where Done sees timedOut.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, job] {
        TRequest& r = jobs_[job];
        if (r.reply && !r.reply->isFinished()) {
            r.timedOut = true;
            r.reply->abort();
        }
    });
    timer->start(TimerMs(limits_.TimeoutMs));

    connect(reply, &QNetworkReply::redirected, this, [this, job](const QUrl& target) {
        TRequest& r = jobs_[job];
        const std::string address = FromQ(target.toString());
        if (RdapRedirectAllowed(address)) {
            // Only another server's answer is not the registry's own.
            r.redirected = r.redirected || ServerOf(address) != ServerOf(urls_[job]);
            emit r.reply->redirectAllowed();
        } else {
            r.redirectRefused = true;
            r.reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, job] {
        TRequest& r = jobs_[job];
        if (r.tooLarge)
            return;
        // Reading as the data arrives lets the size cap abort before a large body is held whole.
        r.body += r.reply->readAll();
        if (r.body.size() > limits_.MaxBodyBytes) {
            r.tooLarge = true;
            // Once the body is too large it is dropped, and later readyRead calls return at once.
            r.body.clear();
            r.reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, job] { Done(job); });
}

void TRdapChecker::Done(std::size_t job) {
    TRequest& request = jobs_[job];
    // The reply is taken off its TRequest and disconnected, so no late signal reaches this job
    // again. deleteLater keeps it readable for the rest of this call.
    QNetworkReply* reply = request.reply;
    request.reply = nullptr;
    reply->deleteLater();
    disconnect(reply, nullptr, this, nullptr);
    if (!running_)
        return;
    // Data that came after the last readyRead is collected here, unless the body was already
    // refused.
    if (!request.tooLarge && reply->isOpen())
        request.body += reply->readAll();

    TRdapReply answer;
    answer.Redirected = request.redirected;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The order decides which reason wins. An abort for time, size or redirect also leaves a
    // network error, so the handlers' flags are checked before the error.
    if (request.timedOut) {
        answer.End = TRdapReply::TEnd::Timeout;
    } else if (request.tooLarge || request.body.size() > limits_.MaxBodyBytes) {
        answer.End = TRdapReply::TEnd::TooLarge;
    } else if (request.redirectRefused) {
        answer.End = TRdapReply::TEnd::RedirectRefused;
    } else if (!status.isValid() || (reply->error() != QNetworkReply::NoError &&
                                     reply->error() >= QNetworkReply::ConnectionRefusedError &&
                                     reply->error() < QNetworkReply::ProxyConnectionRefusedError)) {
        // No status, or the connection broke while the body came: no answer at all.
        answer.End = TRdapReply::TEnd::NoConnection;
        answer.Problem = FromQ(reply->errorString());
    } else {
        answer.Status = status.toInt();
        // A 429 with tries left goes back to the scheduler and is not yet reported: Retry-After
        // "30" holds this job and its server until now plus 30000 ms, capped at RetryMaxMs.
        if (answer.Status == 429 && request.tries < limits_.Tries) {
            const std::int64_t wait = RetryAfterMs(reply->rawHeader("Retry-After").toStdString(),
                                                   limits_.RetryDefaultMs, limits_.RetryMaxMs);
            scheduler_.Retry(job, NowMs() + wait);
            Pump();
            return;
        }
        // Only a 200 body is parsed; for any other status the body plays no part in the answer.
        if (answer.Status == 200)
            answer.Object = ParseRdapObject(std::string_view(
                request.body.constData(), static_cast<std::size_t>(request.body.size())));
    }
    // The buffer is released now, because jobs_ keeps each TRequest until the checker is
    // destroyed.
    request.body = QByteArray();
    // The in-flight place is freed before Pump, so the next job can take it.
    scheduler_.Finished(job);
    Answer(request.index, ClassifyRdapReply(answer));
    Pump();
}

// Checked is emitted synchronously and a handler may call Cancel, which is why the code run after
// an answer checks running_ again.
void TRdapChecker::Answer(int index, TAvailabilityResult result) {
    results_[static_cast<std::size_t>(index)] = std::move(result);
    emit Checked(index);
}

void TRdapChecker::EndIfDone() {
    if (!running_ || !scheduler_.Done())
        return;
    running_ = false;
    wake_.stop();
    emit Finished();
}

// Finished is emitted here because EndIfDone returns early once running_ is false. Replies are
// disconnected before abort, so their finished signal never reaches Done.
void TRdapChecker::Cancel() {
    if (!running_)
        return;
    cancelled_ = true;
    running_ = false;
    wake_.stop();
    scheduler_.DropPending();
    for (TRequest& request : jobs_) {
        if (!request.reply)
            continue;
        QNetworkReply* reply = request.reply;
        request.reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
    emit Finished();
}

// Runs a nested event loop until Finished. It returns at once when no check is running, so a call
// after the end does not hang.
void TRdapChecker::WaitUntilDone() {
    if (!running_)
        return;
    QEventLoop loop;
    connect(this, &TRdapChecker::Finished, &loop, &QEventLoop::quit);
    loop.exec();
}

// Three sources are tried in order: a fresh kept copy that parses, then a download that parses,
// which is also written to the cache. If the download fails or does not parse, a kept copy from
// the same address serves whatever its age. Only when none of these serves is ERdapBootstrapError
// thrown with the download's problem.
TRdapBootstrap LoadRdapBootstrap(const TDataFolder& folder, const std::string& url,
                                 std::int64_t now, std::int64_t timeoutMs) {
    const TBootstrapCache cache(folder.FilePath(TBootstrapCache::kFileName));
    const std::optional<TBootstrapCache::TCopy> kept = cache.Read();
    // A body that is not a registry gives nullopt, so a damaged copy falls through to a download
    // instead of failing the check.
    const auto parsedOrNull = [](const std::string& body) -> std::optional<TRdapBootstrap> {
        try {
            return TRdapBootstrap(ParseRdapBootstrap(body));
        } catch (const ENorvaleError&) {
            return std::nullopt;
        }
    };
    if (kept && TBootstrapCache::Fresh(*kept, url, now))
        if (std::optional<TRdapBootstrap> bootstrap = parsedOrNull(kept->Body))
            return std::move(*bootstrap);

    std::string problem;
    try {
        TDownloader http;
        TDownloadLimits limits;
        // Only stallMs comes from timeoutMs; the other download limits keep their defaults.
        limits.stallMs = timeoutMs;
        http.SetLimits(limits);
        const TDownloader::TResult result =
            http.Get(url, static_cast<qint64>(TBootstrapCache::kMaxBytes), "RDAP bootstrap");
        const std::string body = result.body.toStdString();
        std::optional<TRdapBootstrap> bootstrap = parsedOrNull(body);
        if (bootstrap) {
            // The data folder is created only when there is a copy worth writing; the copy is
            // stamped with now, the time passed in.
            folder.EnsureDataFolder();
            cache.Write({url, now, body});
            return std::move(*bootstrap);
        }
        problem = "The RDAP bootstrap at \"" + PrintableText(url) +
                  "\" is not a registry of RDAP servers.";
    } catch (const ENorvaleError& e) {
        problem = e.what();
    }
    // A failed refresh keeps the copy it was to replace.
    if (kept && kept->Url == url)
        if (std::optional<TRdapBootstrap> bootstrap = parsedOrNull(kept->Body))
            return std::move(*bootstrap);
    throw ERdapBootstrapError(problem);
}

}  // namespace norvale
