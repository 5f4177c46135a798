#pragma once

#include <string>
#include <string_view>

#include "util/TSettingsStore.h"

namespace norvale {

// The three web hosts the program talks to, from the settings store's sub-key
// Software\Norvale\Web (values "Site", "ListAddressHost", "ListProvider"), each
// falling back to a built-in default, and how long the update may wait for them
// ("StallSeconds", "UpdateSeconds"). Never values of Software\Norvale itself: the
// extension check marks are read there by position.
struct TWebAddresses {
    static constexpr const char* kKey = "Software\\Norvale\\Web";
    static constexpr const char* kDefaultSite = "http://www.norvale.example";
    static constexpr const char* kDefaultListAddressHost = "http://files.norvale.example";
    static constexpr const char* kDefaultListProvider = "http://www.domainpool.example";

    std::string Site = kDefaultSite;                        // the maker's web site
    std::string ListAddressHost = kDefaultListAddressHost;  // the second host with url.txt
    std::string ListProvider = kDefaultListProvider;        // the list provider's site
    // A request that receives no byte for this long is given up.
    double StallSeconds = 60;
    // The whole update, downloads and import, ends within this time.
    double UpdateSeconds = 2 * 60 * 60;

    // Reads the store; an address that is missing, not text or not an http(s) address,
    // and a time that is not text holding a positive number of seconds, keep their
    // defaults.
    static TWebAddresses Load(TSettingsStore& store);

    std::string ListAddressTextUrl() const { return ListAddressHost + "/norvale/url.txt"; }
    std::string ResourcesTextUrl() const { return Site + "/files/resource.dat"; }
    std::string DefaultListUrl() const {
        return ListProvider + "/Downloads/PoolDeletingDomainsList.zip";
    }
    std::string HomePage() const { return Site; }
    std::string OnlineHelpUrl() const { return Site + "/onlinehelp.php"; }
    std::string UpdateCheckUrl(const std::string& version) const {
        return Site + "/update.php?version=" + version;
    }
    std::string LinkUrl(const std::string& path) const { return Site + path; }
};

// True for an http:// or https:// address (scheme compared ignoring case) with a host.
bool IsWebAddress(std::string_view address);

// The positive number of seconds text gives ("90", "0.5", blanks around allowed), or 0
// when it gives none.
double SecondsOf(std::string_view text);
// The list address that the list-address text gives: the default list address when the
// text is blank, else the text trimmed; anything but an http(s) address is refused
// (ENorvaleError), so a downloaded text can never point the download at a local file.
std::string ListAddressFrom(std::string_view listAddressText, const TWebAddresses& addresses);

}  // namespace norvale
