/*
 * Checks and reads the web addresses and time limits the update uses. Load starts from the
 * built-in defaults and replaces each one only with a store value that is text passing
 * IsWebAddress, with its trailing slashes cut. For the times, it takes only text that SecondsOf
 * turns into a positive count. ListAddressFrom applies the same address check to the downloaded
 * list-address text and throws instead of falling back.
 */
#include "update/TWebAddresses.h"

#include <charconv>
#include <cmath>

#include "util/ENorvaleError.h"
#include "util/TAscii.h"
#include "util/TRegistry.h"

namespace norvale {

namespace {
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualFolded(text.substr(0, prefix.size()), prefix);
}

std::string WithoutTrailingSlash(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}
}  // namespace

bool IsWebAddress(std::string_view address) {
    std::size_t schemeLength = 0;
    if (StartsWithIgnoringCase(address, "http://")) {
        schemeLength = 7;
    } else if (StartsWithIgnoringCase(address, "https://")) {
        schemeLength = 8;
    } else {
        return false;
    }
    if (address.size() <= schemeLength)
        return false;
    const char first = address[schemeLength];
    return first != '/' && first != '?' && first != '#' && first > ' ';
}

double SecondsOf(std::string_view text) {
    text = TrimBlanks(text);
    // Digits with at most one point: no sign, exponent, "inf" or "nan" gets through.
    bool digit = false;
    bool point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return 0;
        }
    }
    // A lone "." passes the scan but holds no digit.
    if (!digit)
        return 0;
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // Zero, as in "0" or "0.000", counts as no time, so callers can treat 0 as "none given".
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) ||
        seconds <= 0)
        return 0;
    return seconds;
}

std::string ListAddressFrom(std::string_view listAddressText, const TWebAddresses& addresses) {
    const std::string_view trimmed = TrimBlanks(listAddressText);
    if (trimmed.empty())
        return addresses.DefaultListUrl();
    // Untrimmed, a line break would go into the request and the download fail.
    const std::string address(trimmed);
    if (!IsWebAddress(address))
        throw ENorvaleError("The list address \"" + PrintableText(address) + "\" given by \"" +
                            PrintableText(addresses.ListAddressTextUrl()) +
                            "\" is not an http:// or https:// address.");
    return address;
}

TWebAddresses TWebAddresses::Load(TSettingsStore& store) {
    TWebAddresses addresses;
    TRegistry registry(store);
    // A missing key keeps every default.
    if (!registry.OpenKey(kKey, false))
        return addresses;
    const auto read = [&](const char* name, std::string& target) {
        try {
            const std::string value = registry.ReadString(name);
            if (IsWebAddress(value))
                target = WithoutTrailingSlash(value);
        } catch (const ENorvaleError&) {
            // a value of another type keeps the default
        }
    };
    read("Site", addresses.Site);
    read("ListAddressHost", addresses.ListAddressHost);
    read("ListProvider", addresses.ListProvider);
    const auto readSeconds = [&](const char* name, double& target) {
        try {
            // Invalid or zero text gives 0 here and leaves the default in place.
            if (const double seconds = SecondsOf(registry.ReadString(name)); seconds > 0)
                target = seconds;
        } catch (const ENorvaleError&) {
            // a value of another type keeps the default
        }
    };
    readSeconds("StallSeconds", addresses.StallSeconds);
    readSeconds("UpdateSeconds", addresses.UpdateSeconds);
    return addresses;
}

}  // namespace norvale
