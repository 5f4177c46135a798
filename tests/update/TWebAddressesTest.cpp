/*
 * Tests how time settings are parsed and loaded. `SecondsOf` accepts only a plain positive decimal
 * number and returns 0 for anything else. `TWebAddresses::Load` reads the times from its key and
 * falls back to the defaults when a value is missing, is not text, or is not positive.
 */
#include "update/TWebAddresses.h"

#include <gtest/gtest.h>

#include "support/TTempDir.h"

namespace norvale {
namespace {

// Signs, exponents, hex, inf, nan and trailing text all give 0. Surrounding blanks are allowed,
// and so are a bare leading or trailing dot.
TEST(WebAddresses, SecondsAreAPositiveNumberOrNothing) {
    const std::pair<const char*, double> cases[] = {
        {"90", 90}, {" 0.5\t", 0.5}, {"7200", 7200}, {"1.", 1},   {".25", 0.25}, {"", 0},
        {"0", 0},   {"0.0", 0},      {"-5", 0},      {"+5", 0},   {"1e3", 0},    {"inf", 0},
        {"nan", 0}, {"1.2.3", 0},    {"5 s", 0},     {"0x10", 0}, {".", 0},
    };
    for (const auto& [text, seconds] : cases) EXPECT_EQ(SecondsOf(text), seconds) << text;
}

TEST(WebAddresses, TimesComeFromTheWebKeyAndOthersKeepTheirDefaults) {
    test::TTempDir dir;
    TSettingsStore store(dir.File("registry.reg"));
    TWebAddresses loaded = TWebAddresses::Load(store);
    EXPECT_EQ(loaded.StallSeconds, 60);
    EXPECT_EQ(loaded.UpdateSeconds, 7200);

    store.SetValue(TWebAddresses::kKey, "StallSeconds", TRegDataType::String, "1.5");
    store.SetValue(TWebAddresses::kKey, "UpdateSeconds", TRegDataType::String, "30");
    loaded = TWebAddresses::Load(store);
    EXPECT_EQ(loaded.StallSeconds, 1.5);
    EXPECT_EQ(loaded.UpdateSeconds, 30);

    // Not text, or not a positive number: the default.
    store.SetValue(TWebAddresses::kKey, "StallSeconds", TRegDataType::DWord, std::string(4, '\0'));
    // A DWord value is not text and "-1" is not positive, so both fall back to 60 and 7200.
    store.SetValue(TWebAddresses::kKey, "UpdateSeconds", TRegDataType::String, "-1");
    loaded = TWebAddresses::Load(store);
    EXPECT_EQ(loaded.StallSeconds, 60);
    EXPECT_EQ(loaded.UpdateSeconds, 7200);
    EXPECT_EQ(loaded.Site, TWebAddresses::kDefaultSite);
}

}  // namespace
}  // namespace norvale
