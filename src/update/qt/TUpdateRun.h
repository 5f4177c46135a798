#pragma once

#include <QtGlobal>
#include <functional>
#include <string>
#include <string_view>

#include "domains/TDataFolder.h"
#include "update/TListImport.h"
#include "update/TWebAddresses.h"
#include "util/TSettingsStore.h"

namespace norvale {

class TDownloader;

// What each download may bring at most.
constexpr qint64 kMaxListAddressBytes = qint64(4) << 10;
constexpr qint64 kMaxResourcesBytes = qint64(256) << 10;
constexpr qint64 kMaxListZipBytes = qint64(512) << 20;
// The name messages give the downloaded archive; on disk it is a temporary file of
// ours beside that name, which goes on every way out of the run.
constexpr const char* kDownloadedArchiveName = "_domains.zip";

// What the update run tells and asks of whoever shows it (the update dialog or
// norvale-cli). Every hook may be empty.
struct TUpdateHooks {
    std::function<void(const std::string&)> status;  // "Checking for connection...", "Loading..."
    // A text that serves the list download failed and the run goes on without it; one
    // line that says what failed and what the run does instead.
    std::function<void(const std::string&)> notice;
    std::function<void(bool)> quiet;         // the two small texts are being fetched
    std::function<void()> resourcesChanged;  // a new resource list was stored
    std::function<void()> processEvents;     // let waiting events run
    TImportMatcher matcher;
    TImportProgress progress;
    const bool* cancel = nullptr;  // the Cancel flag, read at each check and per line
};

// The download and import of one update: the list address (the provider's default one
// when its text cannot be fetched), the resources text (stored when it arrives and is
// not blank, the stored one kept when it cannot be fetched), the zipped list written to
// a temporary file in the data folder as it arrives, its member read, then the import;
// the archive's file goes whatever happens. Every request gives up on a server that
// stops sending for addresses.StallSeconds, and the whole run on reaching
// addresses.UpdateSeconds. Returns the new lists, built aside; the caller replaces its
// lists with them (result.cancelled: it must not). Errors of the list download, the
// archive and the import, and the end of the run's time, are raised with their
// message; the stored lists are never touched here.
TImportResult RunUpdate(TDownloader& http, const TDataFolder& folder, TSettingsStore& store,
                        const TWebAddresses& addresses, const TUpdateHooks& hooks);

// "The update did not end within N seconds; the lists were not changed."
std::string UpdateTooLongText(double seconds);

}  // namespace norvale
