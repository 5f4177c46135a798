/*
 * Tests how TAvailabilitySettings reads its two values from a TSettingsStore, and how
 * TBootstrapCache keeps a fetched copy of the bootstrap file. A value that is missing, of the
 * wrong type or out of bounds falls back to the default rather than failing. A cached copy counts
 * only for the address it was fetched from and only within its age limit.
 */
#include "availability/TAvailabilitySettings.h"

#include <gtest/gtest.h>

#include "availability/TBootstrapCache.h"
#include "support/TTempDir.h"

namespace norvale {
namespace {

using TSettings = TAvailabilitySettings;

TEST(AvailabilitySettings, PerSecondIsADecimalFromOneTenthToTenOrTheDefault) {
    test::TTempDir dir;
    TSettingsStore store(dir.File("registry.reg"));
    // An empty store gives the defaults.
    EXPECT_EQ(TSettings::Load(store).PerSecond, 1);
    EXPECT_EQ(TSettings::Load(store).Bootstrap, "https://data.iana.org/rdap/dns.json");
    // Decimals from 0.1 to 10 inclusive are kept, and surrounding spaces are allowed. Anything
    // below or above that range, non-numeric, in exponent form or empty gives 1; for example, 0.09
    // and 10.5 both give 1.
    const std::pair<const char*, double> cases[] = {
        {"0.1", 0.1}, {"2.5", 2.5}, {"10", 10},  {" 4 ", 4}, {"0.09", 1}, {"10.5", 1},
        {"0", 1},     {"-2", 1},    {"fast", 1}, {"1e1", 1}, {"", 1},
    };
    for (const auto& [text, perSecond] : cases) {
        store.SetValue(TSettings::kKey, "PerSecond", TRegDataType::String, text);
        EXPECT_EQ(TSettings::Load(store).PerSecond, perSecond) << text;
    }
    // A value of the DWord type is not read as a number and gives the default.
    store.SetValue(TSettings::kKey, "PerSecond", TRegDataType::DWord, std::string(4, '\5'));
    EXPECT_EQ(TSettings::Load(store).PerSecond, 1);
}

TEST(AvailabilitySettings, TheBootstrapIsAWholeWebAddressOrTheDefault) {
    test::TTempDir dir;
    TSettingsStore store(dir.File("registry.reg"));
    // A loopback http address is kept, while a file address, one containing a space, and empty
    // text give the default.
    const std::pair<const char*, const char*> cases[] = {
        {"http://127.0.0.1:4000/dns.json", "http://127.0.0.1:4000/dns.json"},
        {"file:///etc/passwd", TSettings::kDefaultBootstrap},
        {"https://a.example/x y", TSettings::kDefaultBootstrap},
        {"", TSettings::kDefaultBootstrap},
    };
    for (const auto& [text, bootstrap] : cases) {
        store.SetValue(TSettings::kKey, "Bootstrap", TRegDataType::String, text);
        EXPECT_EQ(TSettings::Load(store).Bootstrap, bootstrap) << text;
    }
}

TEST(BootstrapCache, ACopyIsFreshForSevenDaysFromItsOwnAddress) {
    test::TTempDir dir;
    const TBootstrapCache cache(dir.File(TBootstrapCache::kFileName));
    EXPECT_EQ(cache.Read(), std::nullopt);
    cache.Write({"https://a.example/dns.json", 1000, "{\"services\": []}\n"});
    const auto copy = cache.Read();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Url, "https://a.example/dns.json");
    EXPECT_EQ(copy->FetchedAt, 1000);
    EXPECT_EQ(copy->Body, "{\"services\": []}\n");
    const std::int64_t week = TBootstrapCache::kMaxAgeSeconds;
    // Fresh from FetchedAt up to one second before FetchedAt plus kMaxAgeSeconds; a time before
    // the fetch, or another address, makes the copy stale.
    EXPECT_TRUE(TBootstrapCache::Fresh(*copy, copy->Url, 1000));
    EXPECT_TRUE(TBootstrapCache::Fresh(*copy, copy->Url, 1000 + week - 1));
    EXPECT_FALSE(TBootstrapCache::Fresh(*copy, copy->Url, 1000 + week));
    EXPECT_FALSE(TBootstrapCache::Fresh(*copy, copy->Url, 999));
    EXPECT_FALSE(TBootstrapCache::Fresh(*copy, "https://b.example/dns.json", 1000));

    // Empty text, a file without the tab-separated header, a non-numeric time, and a header with
    // no body line all read as no copy.
    for (const char* damaged : {"", "no header line", "https://a\tsoon\n{}", "https://a\t12"}) {
        dir.Write(TBootstrapCache::kFileName, damaged);
        EXPECT_EQ(cache.Read(), std::nullopt) << damaged;
    }
}

}  // namespace
}  // namespace norvale
