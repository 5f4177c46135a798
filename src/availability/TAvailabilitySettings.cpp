/*
 * Reads the availability check's settings from the settings store. Each value keeps its default
 * unless it is stored as text and passes its own test. A missing key returns the defaults
 * untouched.
 */
#include "availability/TAvailabilitySettings.h"

#include "update/TWebAddresses.h"
#include "util/ENorvaleError.h"
#include "util/TAscii.h"
#include "util/TRegistry.h"

namespace norvale {

TAvailabilitySettings TAvailabilitySettings::Load(TSettingsStore& store) {
    TAvailabilitySettings settings;
    TRegistry registry(store);
    if (!registry.OpenKey(kKey, false))
        return settings;
    // A stored value of another type makes ReadString throw; here it becomes empty text instead of
    // ending the whole load.
    const auto text = [&](const char* name) -> std::string {
        try {
            return registry.ReadString(name);
        } catch (const ENorvaleError&) {
            return {};  // a value of another type
        }
    };
    const std::string bootstrap(TrimBlanks(text("Bootstrap")));
    // An address with a blank anywhere inside is refused, even when IsWebAddress accepts it.
    if (IsWebAddress(bootstrap) && bootstrap.find_first_of(" \t\r\n") == std::string::npos)
        settings.Bootstrap = bootstrap;
    // The rate must lie between kMinPerSecond and kMaxPerSecond: a stored "20" keeps the default
    // 1.
    const double perSecond = SecondsOf(text("PerSecond"));
    if (perSecond >= kMinPerSecond && perSecond <= kMaxPerSecond)
        settings.PerSecond = perSecond;
    return settings;
}

}  // namespace norvale
