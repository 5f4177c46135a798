#pragma once

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "availability/TRdapAnswer.h"
#include "availability/TRdapBootstrap.h"
#include "availability/TRdapScheduler.h"
#include "util/ENorvaleError.h"

class QNetworkReply;

namespace norvale {

class TDataFolder;

// How the check talks to RDAP servers.
struct TRdapLimits {
    std::int64_t TimeoutMs = 15000;  // a request with no whole answer by then
    std::int64_t MaxBodyBytes = std::int64_t(1) << 20;
    std::int64_t RetryDefaultMs = 5000;  // a 429 without Retry-After
    std::int64_t RetryMaxMs = 60000;     // the longest Retry-After honoured
    int Tries = 3;                       // of a domain answered 429
    double PerSecond = 1;                // to one server; <= 0: no spacing
    int MaxInFlight = TRdapScheduler::kMaxInFlight;
};

// Checks many domains over RDAP, politely (TRdapScheduler), on the event loop of the
// calling thread: nothing blocks, so a window stays usable while it runs. Each domain
// gets exactly one answer; Checked(i) says that domain i has its result.
class TRdapChecker : public QObject {
    Q_OBJECT

public:
    TRdapChecker(TRdapBootstrap bootstrap, TRdapLimits limits, QObject* parent = nullptr);
    ~TRdapChecker() override;

    // Starts checking; the first results come once the event loop runs.
    void Start(std::vector<std::string> domains);
    // Stops at once: requests in flight are dropped, nothing more is asked, and the
    // results so far stay. Finished follows.
    void Cancel();
    bool Running() const { return running_; }
    bool Cancelled() const { return cancelled_; }
    // Runs a local event loop until the check ends (the command line's way).
    void WaitUntilDone();

    const std::vector<std::string>& Domains() const { return domains_; }
    const std::optional<TAvailabilityResult>& ResultOf(int index) const {
        return results_[static_cast<std::size_t>(index)];
    }

signals:
    void Checked(int index);
    void Finished();

private:
    struct TRequest {
        int index = -1;
        int tries = 0;
        QNetworkReply* reply = nullptr;
        QByteArray body;
        bool timedOut = false;
        bool tooLarge = false;
        bool redirectRefused = false;
        bool redirected = false;
    };

    void Pump();
    void Send(std::size_t job);
    void Done(std::size_t job);
    void Answer(int index, TAvailabilityResult result);
    void EndIfDone();
    std::int64_t NowMs() const { return clock_.elapsed(); }

    TRdapBootstrap bootstrap_;
    TRdapLimits limits_;
    TRdapScheduler scheduler_;
    QNetworkAccessManager manager_;
    QElapsedTimer clock_;
    QTimer wake_;
    std::vector<std::string> domains_;
    std::vector<std::optional<TAvailabilityResult>> results_;
    std::vector<TRequest> jobs_;  // by the scheduler's job number
    std::vector<std::string> urls_;
    bool running_ = false;
    bool cancelled_ = false;
};

// An error of getting the registry of RDAP servers: neither a kept copy nor a download.
class ERdapBootstrapError : public ENorvaleError {
public:
    using ENorvaleError::ENorvaleError;
};

// The registry of RDAP servers from url: the copy kept in the data folder while it is
// fresh, else downloaded (waiting in a local event loop) and kept; when the download
// fails, a kept copy of any age serves. Raises ERdapBootstrapError when none can be had.
TRdapBootstrap LoadRdapBootstrap(const TDataFolder& folder, const std::string& url,
                                 std::int64_t now, std::int64_t timeoutMs = 15000);

}  // namespace norvale
