#pragma once

#include <string>

#include "util/TSettingsStore.h"

namespace norvale {

// The check's settings, text values under Software\Norvale\Availability: "Bootstrap",
// the whole address of the registry of RDAP servers, and "PerSecond", the requests a
// second to one server. A value that is missing, not text or not usable keeps its
// default, so a wrong hand edit cannot make the check impolite.
struct TAvailabilitySettings {
    static constexpr const char* kKey = "Software\\Norvale\\Availability";
    static constexpr const char* kDefaultBootstrap = "https://data.iana.org/rdap/dns.json";
    static constexpr double kDefaultPerSecond = 1;
    static constexpr double kMinPerSecond = 0.1;
    static constexpr double kMaxPerSecond = 10;

    std::string Bootstrap = kDefaultBootstrap;
    double PerSecond = kDefaultPerSecond;

    static TAvailabilitySettings Load(TSettingsStore& store);
};

}  // namespace norvale
