/*
 * Tests TAvailabilityBook, which keeps the latest availability check for each domain in a
 * tab-separated text file, together with the UTC time text and age wording it uses. Names are
 * stored lower-cased without a trailing dot, so a later Record for the same name replaces the
 * earlier one, and a name with a space is dropped. Load on a missing file gives an empty book.
 * Parse skips damaged lines and counts them, and SaveIfDue and SaveIfRecorded govern when a long
 * run writes the file.
 */
#include "availability/TAvailabilityBook.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/TTempDir.h"

namespace norvale {
namespace {

constexpr std::int64_t kDay = 86400;
// 2026-12-13T10:20:00Z
constexpr std::int64_t kNow = 1797157200;

TEST(AvailabilityBook, TimesAreUtcTextAndAgesUseTheLargestWholeUnit) {
    EXPECT_EQ(FormatUtc(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(FormatUtc(kNow), "2026-12-13T10:20:00Z");
    EXPECT_EQ(FormatUtc(951782400 + 59), "2000-02-29T00:00:59Z");
    EXPECT_EQ(ParseUtc("2026-12-13T10:20:00Z"), kNow);
    // Rejected: a space instead of T, month 13, a day the month lacks, hour 24, no Z, a letter in
    // a field, a sign in place of a digit, and empty text.
    for (const char* bad : {"2026-12-13 10:20:00Z", "2026-13-01T00:00:00Z", "2026-02-30T00:00:00Z",
                            "2026-12-13T24:00:00Z", "2026-12-13T10:20:00", "2026-1a-13T10:20:00Z",
                            "+026-12-13T10:20:00Z", ""})
        EXPECT_EQ(ParseUtc(bad), std::nullopt) << bad;
    // Ages are floored to the largest whole unit: 3599 s is 59 min, not 1 h, and three days plus 5
    // s is 3 d; anything under a minute is "just now".
    const std::pair<std::int64_t, const char*> ages[] = {
        {0, "just now"},   {59, "just now"},       {60, "1 min ago"},         {3599, "59 min ago"},
        {7200, "2 h ago"}, {kDay - 1, "23 h ago"}, {3 * kDay + 5, "3 d ago"},
    };
    for (const auto& [age, text] : ages) EXPECT_EQ(AgeText(age), text);
}

TEST(AvailabilityBook, ResultsSurviveARestartAndANewCheckReplacesItsLine) {
    test::TTempDir dir;
    const std::string path = dir.File(TAvailabilityBook::kFileName);
    {
        TAvailabilityBook book;
        book.Load(path);  // no file yet: an empty book
        EXPECT_EQ(book.Size(), 0u);
        // Shop.COM and shop.com are one entry, so the later available result at kNow - 60 replaces
        // registered; free.net. loses its dot, and "not a name" is not kept.
        book.Record("Shop.COM", {{TAvailability::Registered, "status: active"}, kNow - 2 * kDay});
        book.Record("free.net.", {{TAvailability::Available, ""}, kNow - 7200});
        book.Record("shop.com", {{TAvailability::Available, ""}, kNow - 60});
        book.Record("not a name", {{TAvailability::Available, ""}, kNow});
        book.Save();
    }
    // Each line is name, answer text, check time and detail, separated by tabs; an empty detail
    // still leaves the tab before the newline, and free.net comes out ahead of shop.com although
    // it was recorded later.
    EXPECT_EQ(dir.Read(TAvailabilityBook::kFileName),
              "free.net\tavailable\t2026-12-13T08:20:00Z\t\n"
              "shop.com\tavailable\t2026-12-13T10:19:00Z\t\n");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The file is readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    TAvailabilityBook again;
    again.Load(path);
    // Now is replaced so ages are measured against kNow: free.net was checked 7200 s before it and
    // shows as 2 h.
    again.Now = [] { return kNow; };
    ASSERT_EQ(again.Size(), 2u);
    std::string shown;
    // Look-up ignores case; a name never checked appends nothing.
    again.AppendShown("FREE.net", shown);
    EXPECT_EQ(shown, "available, 2 h ago");
    shown.clear();
    again.AppendShown("never.org", shown);
    EXPECT_EQ(shown, "");
}

TEST(AvailabilityBook, DamagedLinesAreSkippedAndTheRestCounts) {
    std::size_t skipped = 0;
    const auto entries = TAvailabilityBook::Parse(
        "good.com\tregistered\t2026-12-13T10:20:00Z\tstatus: active\r\n"
        "\n"
        "short.com\tavailable\t2026-12-13T10:20:00Z\n"
        "extra.com\tavailable\t2026-12-13T10:20:00Z\tdetail\tmore\n"
        "what.com\tmaybe\t2026-12-13T10:20:00Z\t\n"
        "when.com\tavailable\tyesterday\t\n"
        "UPPER.com\tavailable\t2026-12-13T10:20:00Z\t\n"
        "bad name.com\tavailable\t2026-12-13T10:20:00Z\t\n"
        "\x01\x02\xff\n"
        "last.org\tunknown\t2026-12-13T10:20:00Z\ttimeout",
        &skipped);
    // Seven of the ten lines are counted: short, extra field, unknown answer, bad time, upper-case
    // name, name with a space, and the binary line. The blank line is passed over without being
    // counted.
    EXPECT_EQ(skipped, 7u);
    ASSERT_EQ(entries.size(), 2u);
    // The CRLF ending does not leak into good.com's detail, and the last line is read although no
    // newline ends it.
    EXPECT_EQ(entries.at("good.com").Result,
              (TAvailabilityResult{TAvailability::Registered, "status: active"}));
    EXPECT_EQ(entries.at("last.org").Result.Detail, "timeout");
    EXPECT_EQ(entries.at("last.org").CheckedAt, kNow);
}

TEST(AvailabilityBook, ARunSavesAtMostOncePerIntervalAndAtItsEnd) {
    test::TTempDir dir;
    TAvailabilityBook book;
    book.Load(dir.File("a.txt"));
    book.Record("a.com", {{TAvailability::Available, ""}, kNow});
    // Times are in ms: nothing is written at 500, a file appears at 1000, and 1500 is too soon
    // after that save, so b.com is not yet on disk.
    book.SaveIfDue(500);
    EXPECT_FALSE(dir.Exists("a.txt"));
    book.SaveIfDue(1000);
    EXPECT_TRUE(dir.Exists("a.txt"));
    book.Record("b.com", {{TAvailability::Available, ""}, kNow});
    book.SaveIfDue(1500);
    EXPECT_EQ(dir.Read("a.txt").find("b.com"), std::string::npos);
    // Writes what was recorded since the last save, whatever the interval.
    book.SaveIfRecorded();
    EXPECT_NE(dir.Read("a.txt").find("b.com"), std::string::npos);
}

}  // namespace
}  // namespace norvale
