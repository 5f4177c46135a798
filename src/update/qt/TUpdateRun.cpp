#include "update/qt/TUpdateRun.h"

#include <QDeadlineTimer>
#include <charconv>
#include <cmath>
#include <limits>

#include "update/TListArchive.h"
#include "update/TResources.h"
#include "update/qt/TDownloader.h"
#include "util/TAscii.h"
#include "util/TFileIO.h"
#include "util/TSplStr.h"
#include "util/TTempFiles.h"

namespace norvale {

namespace {
// Milliseconds of a number of seconds, kept within what the timers can hold; the
// longest stands for no limit at all.
qint64 Milliseconds(double seconds) {
    constexpr double kLongest = 1e15;
    const double ms = std::ceil(seconds * 1000);
    return ms >= kLongest ? -1 : static_cast<qint64>(ms);
}

// The run's limits on the downloader for as long as the run lasts.
class TLimitsScope {
public:
    TLimitsScope(TDownloader& http, TDownloadLimits limits) : http_(http), saved_(http.Limits()) {
        http_.SetLimits(std::move(limits));
    }
    ~TLimitsScope() { http_.SetLimits(std::move(saved_)); }
    TLimitsScope(const TLimitsScope&) = delete;
    TLimitsScope& operator=(const TLimitsScope&) = delete;

private:
    TDownloader& http_;
    TDownloadLimits saved_;
};
}  // namespace

std::string UpdateTooLongText(double seconds) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, seconds).ptr;
    return "The update did not end within " + std::string(text, end) +
           (seconds == 1 ? " second" : " seconds") + "; the lists were not changed.";
}

TImportResult RunUpdate(TDownloader& http, const TDataFolder& folder, TSettingsStore& store,
                        const TWebAddresses& addresses, const TUpdateHooks& hooks) {
    const auto status = [&](const std::string& text) {
        if (hooks.status)
            hooks.status(text);
    };
    const auto quiet = [&](bool on) {
        if (hooks.quiet)
            hooks.quiet(on);
    };
    const auto cancelled = [&] { return hooks.cancel && *hooks.cancel; };
    const auto processEvents = [&] {
        if (hooks.processEvents)
            hooks.processEvents();
    };
    TImportResult stopped;
    stopped.cancelled = true;

    TDownloadLimits limits;
    limits.stallMs = Milliseconds(addresses.StallSeconds);
    if (limits.stallMs < 0)
        limits.stallMs = std::numeric_limits<qint64>::max();
    const qint64 updateMs = Milliseconds(addresses.UpdateSeconds);
    limits.deadline =
        updateMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(updateMs);
    limits.deadlineMessage = UpdateTooLongText(addresses.UpdateSeconds);
    const QDeadlineTimer deadline = limits.deadline;
    const std::string tooLong = limits.deadlineMessage;
    const TLimitsScope limitsScope(http, std::move(limits));

    status("Checking for connection...");
    quiet(true);
    struct TQuietEnd {
        const decltype(quiet)& set;
        ~TQuietEnd() { set(false); }
    } quietEnd{quiet};

    // The two small texts only serve the list download: when one cannot be fetched, the
    // run says so in one line and goes on without it. Only the time of the whole run
    // being up ends it here.
    const auto fetchSmallText = [&](const std::string& url, qint64 maxBytes,
                                    const std::string& what, const std::string& without,
                                    TDownloader::TResult& result) {
        try {
            result = http.Get(url, maxBytes, what);
            return true;
        } catch (const EDownloadError& e) {
            if (deadline.hasExpired())
                throw;
            if (hooks.notice)
                hooks.notice(std::string(e.what()) + " " + without);
            return false;
        }
    };

    TDownloader::TResult addressText;
    std::string listAddress = addresses.DefaultListUrl();
    if (fetchSmallText(addresses.ListAddressTextUrl(), kMaxListAddressBytes, "list address text",
                       "The list is downloaded from its provider's default address.", addressText))
        listAddress = ListAddressFrom(addressText.body.toStdString(), addresses);
    if (addressText.cancelled || cancelled())
        return stopped;

    TDownloader::TResult resources;
    if (fetchSmallText(addresses.ResourcesTextUrl(), kMaxResourcesBytes, "resources text",
                       "The resources menus stay as they were.", resources)) {
        const std::string resourcesText = resources.body.toStdString();
        if (!resources.cancelled && !TrimBlanks(resourcesText).empty()) {
            StoreResources(store, resourcesText);
            if (hooks.resourcesChanged)
                hooks.resourcesChanged();
        }
    }
    if (resources.cancelled || cancelled())
        return stopped;

    quiet(false);
    if (cancelled()) {
        processEvents();
        return stopped;
    }

    // Written as it arrives; removed on every way out, the error ones included.
    TTempFile archive(folder.DataFolder(), kDownloadedArchiveName);
    const TDownloader::TResult zip =
        http.GetToFile(listAddress, kMaxListZipBytes, "list archive", archive);
    if (zip.cancelled || cancelled())
        return stopped;

    status("Loading...");
    // The whole run has its time, the import included.
    const TImportProgress progress = [&](std::size_t lineIndex) {
        if (deadline.hasExpired())
            throw EDownloadError(tooLong);
        if (hooks.progress)
            hooks.progress(lineIndex);
    };
    TListImporter importer(hooks.matcher, progress, hooks.cancel);
    // The temporary name means nothing to the user; the archive keeps its usual one.
    const auto shown = [&](const std::exception& e) {
        return TSplStr::ReplaceAll(e.what(), archive.Path(), archive.ShownPath());
    };
    TImportResult result;
    try {
        ReadListMember(archive.Path(), importer);
        result = importer.Finish();
    } catch (const EListArchiveError& e) {
        throw EListArchiveError(shown(e));
    } catch (const ENotADomainList& e) {
        throw ENotADomainList(shown(e));
    } catch (const EListTooLong& e) {
        throw EListTooLong(shown(e));
    }
    processEvents();
    return result;
}

}  // namespace norvale
