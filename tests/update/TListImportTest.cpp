#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/TTempDir.h"
#include "update/TListArchive.h"
#include "update/TListImport.h"

namespace norvale {
namespace {

std::vector<TDomainRecord> Records(const TDomainTable& table) {
    std::vector<TDomainRecord> out;
    for (std::size_t row = 0; row < table.RecordCount(); ++row)
        out.push_back(table.RecordOf(table.RecordAtRow(row)));
    return out;
}

struct TLineCase {
    const char* line;
    TDomainRecord expected;
};

class LineToRecord : public ::testing::TestWithParam<TLineCase> {};

TEST_P(LineToRecord, GivesTheStoredRecord) {
    const TLineCase& c = GetParam();
    EXPECT_EQ(RecordOfLine(c.line), c.expected) << c.line;
    // The import itself stores the same record.
    const TImportResult result = ImportListText(c.line, nullptr);
    ASSERT_EQ(result.full.TotalRecordCount(), 1u);
    EXPECT_EQ(Records(result.full)[0], c.expected);
}

const std::string kLongName(300, 'n');

INSTANTIATE_TEST_SUITE_P(
    Lines, LineToRecord,
    ::testing::Values(
        // The worked examples.
        TLineCase{"example.com,05/31/2008", {"example", "com", "05/31/2008", 7}},
        TLineCase{"example.info,05/31/2008", {"example", "info", "05/31/2008", 7}},
        TLineCase{"example.ca,05/31/2008", {"example", "ca", "05/31/2008", 7}},
        TLineCase{"example.co.uk,05/31/2008", {"example", "co.uk", "05/31/2008", 7}},
        TLineCase{"example.org.uk,05/31/2008", {"example", "org.uk", "05/31/2008", 7}},
        TLineCase{"example.me.uk,1", {"example", "me.uk", "1", 7}},
        TLineCase{"EXAMPLE.COM,05/31/2008", {"EXAMPLE", "COM", "05/31/2008", 7}},
        TLineCase{"example.com,05/31/2008,x,y", {"example", "com", "05/31/2008", 7}},
        TLineCase{" example.com,05/31/2008", {" example", "com", "05/31/2008", 8}},
        TLineCase{"examplecom,05/31/2008", {"examplecom", "com", "05/31/2008", 10}},
        TLineCase{"us,05/31/2008", {"us", "us", "05/31/2008", 2}},
        TLineCase{"a.us,d", {"a", "us", "d", 1}},
        // Mended: a found tail needs the dot right before it ...
        TLineCase{"example.plus,d", {"example", "plus", "d", 7}},
        TLineCase{"example.africa,d", {"example", "africa", "d", 7}},
        TLineCase{"example.bus,d", {"example", "bus", "d", 7}},
        // ... and the fallback is what follows the name, not the last six characters.
        TLineCase{"example.de,05/31/2008", {"example", "de", "05/31/2008", 7}},
        TLineCase{"example.com.au,d", {"example", "com.au", "d", 7}},
        TLineCase{"examplede,d", {"examplede", "", "d", 9}},
        // The cuts of the record's fields; Size counts the name before its cut.
        TLineCase{"example.abcdefghijklm,d", {"example", "abcdefghij", "d", 7}},
        TLineCase{"example.com,05/31/2008 23:59", {"example", "com", "05/31/2008 2", 7}},
        TLineCase{"example.com", {"example", "com", "", 7}},
        TLineCase{",05/31/2008", {"", "", "05/31/2008", 0}}));

TEST(ListImport, LongNameIsCutButSizeIsTheWholeLength) {
    const TDomainRecord r = RecordOfLine(kLongName + ".com,d");
    EXPECT_EQ(r.Domain, std::string(255, 'n'));
    EXPECT_EQ(r.Size, 300);
    EXPECT_EQ(r.Dom, "com");
}

TEST(ListImport, CutsLinesAtCrLfAndCrLfSkipsEmptyLinesAndStopsAtNul) {
    const std::string text =
        std::string("a.com,1\r\nb.net,2\rc.org,3\n\n\r\nd.biz,4\r\n") + '\0' + "e.com,5\n";
    const TImportResult result = ImportListText(text, nullptr);
    const std::vector<TDomainRecord> expected = {
        {"a", "com", "1", 1}, {"b", "net", "2", 1}, {"c", "org", "3", 1}, {"d", "biz", "4", 1}};
    EXPECT_EQ(Records(result.full), expected);
    EXPECT_EQ(result.lines, 6u);  // the two empty lines count as lines, not records
    EXPECT_FALSE(result.cancelled);
}

TEST(ListImport, PiecesCutAnywhereGiveTheSameLists) {
    // Line ends of every kind, empty lines, a last line without an end, then a NUL.
    const std::string text = std::string("a.com,1\r\nb.net,2\rc.org,3\n\n\r\n\rd.biz,4\r\r\n") +
                             "e.co.uk,5" + '\0' + "f.com,6\n";
    const TImportResult whole = ImportListText(text, nullptr);
    ASSERT_EQ(Records(whole.full).size(), 5u);
    for (std::size_t pieceSize = 1; pieceSize <= text.size(); ++pieceSize) {
        TListImporter importer(nullptr);
        for (std::size_t at = 0; at < text.size(); at += pieceSize)
            ASSERT_TRUE(importer.Take(std::string_view(text).substr(at, pieceSize)));
        const TImportResult pieces = importer.Finish();
        EXPECT_EQ(Records(pieces.full), Records(whole.full)) << "pieces of " << pieceSize;
        EXPECT_EQ(pieces.lines, whole.lines) << "pieces of " << pieceSize;
    }
}

TEST(ListImport, EmptyTextGivesEmptyLists) {
    const TImportResult result = ImportListText("", [](auto, auto) { return true; });
    EXPECT_EQ(result.full.TotalRecordCount(), 0u);
    EXPECT_EQ(result.match.TotalRecordCount(), 0u);
    EXPECT_TRUE(result.full.Active());
}

TEST(ListImport, MatcherSeesStoredValuesAndDuplicatesStay) {
    std::vector<std::pair<std::string, std::string>> asked;
    const auto matcher = [&](std::string_view name, std::string_view ext) {
        asked.emplace_back(name, ext);
        return ext == "com";
    };
    const std::string text =
        kLongName + ".com,d\nshop.net,d\nshop.com,d\nshop.com,d\nx.abcdefghijklm,d\n";
    const TImportResult result = ImportListText(text, matcher);
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked[0].first, std::string(255, 'n'));  // cut, as stored
    EXPECT_EQ(asked[4].second, "abcdefghij");
    EXPECT_EQ(result.full.TotalRecordCount(), 5u);
    const std::vector<TDomainRecord> matches = {
        {std::string(255, 'n'), "com", "d", 300}, {"shop", "com", "d", 4}, {"shop", "com", "d", 4}};
    EXPECT_EQ(Records(result.match), matches);
}

std::string Lines(std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += "d" + std::to_string(i) + ".com,05/31/2008\r\n";
    return text;
}

TEST(ListImport, ProgressEvery3000Lines) {
    struct TCase {
        std::size_t lines;
        std::vector<std::size_t> progress;
    };
    for (const TCase& c : {TCase{2999, {}}, TCase{3000, {2999}}, TCase{6001, {2999, 5999}}}) {
        std::vector<std::size_t> seen;
        const TImportResult result =
            ImportListText(Lines(c.lines), nullptr, [&](std::size_t i) { seen.push_back(i); });
        EXPECT_EQ(seen, c.progress) << c.lines << " lines";
        EXPECT_EQ(result.full.TotalRecordCount(), c.lines);
    }
    EXPECT_EQ(LoadingText(2999), "Loading...2999");
}

TEST(ListImport, CancelStopsAtTheNextLineAndSaysSo) {
    bool cancel = false;
    std::vector<std::size_t> seen;
    const TImportResult result = ImportListText(
        Lines(9000), [](auto, auto) { return true; },
        [&](std::size_t i) {
            seen.push_back(i);
            cancel = true;  // as a press of Cancel while events are handled
        },
        &cancel);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(seen, std::vector<std::size_t>{2999});
    EXPECT_EQ(result.full.TotalRecordCount(), 3000u);

    cancel = true;
    EXPECT_EQ(ImportListText(Lines(5), nullptr, {}, &cancel).full.TotalRecordCount(), 0u);
    // Pressed while the last line's progress was handled, or before an empty text.
    cancel = false;
    EXPECT_TRUE(ImportListText(
                    Lines(3000), nullptr, [&](std::size_t) { cancel = true; }, &cancel)
                    .cancelled);
    EXPECT_TRUE(ImportListText("", nullptr, {}, &cancel).cancelled);
}

TEST(ListImport, MatcherErrorTravelsOn) {
    const auto failing = [](std::string_view, std::string_view) -> bool {
        throw std::runtime_error("'x' is not a valid integer value");
    };
    EXPECT_THROW(ImportListText("a.com,1\n", failing), std::runtime_error);
}

TEST(ListImport, StopsAtTheLinePastTheCapNamingTheText) {
    // Empty lines count too: a text of nothing but line ends is no list either.
    const std::string atCap = std::string(kMaxListLines - 1, '\n') + "a.com,1";
    const TImportResult result = ImportListText(atCap, nullptr);
    EXPECT_EQ(result.lines, kMaxListLines);
    EXPECT_EQ(result.full.TotalRecordCount(), 1u);

    test::TTempDir dir;
    dir.Write("list.txt", atCap + "\n\n");
    TListImporter importer(nullptr);
    try {
        ReadListFile(dir.File("list.txt"), importer);
        FAIL() << "imported";
    } catch (const EListTooLong& e) {
        EXPECT_EQ(std::string(e.what()), "The file \"" + dir.File("list.txt") +
                                             "\" has more than 30 000 000 lines; the list was "
                                             "not imported.");
    }
}

TEST(ListImport, RecordsAndTheLineBeingGatheredStayWithinTheMemoryLimit) {
    const auto all = [](std::string_view, std::string_view) { return true; };
    struct TCase {
        const char* what;
        std::string text;
    };
    const TCase cases[] = {
        // Two tables of 16-byte slots and their 2 MiB text blocks: past 4 MiB quickly.
        {"records", Lines(100000)},
        {"one line without an end", std::string(5 << 20, 'a')},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TListImporter importer(all);
        importer.Name("The file \"x.txt\"");
        importer.SetMemoryLimit(std::size_t(4) << 20);
        try {
            for (std::size_t at = 0; at < c.text.size(); at += 1 << 16)
                importer.Take(std::string_view(c.text).substr(at, 1 << 16));
            importer.Finish();
            ADD_FAILURE() << "imported";
        } catch (const EListTooLong& e) {
            EXPECT_EQ(std::string(e.what()),
                      "The file \"x.txt\" holds more domains than fit in 4 MiB of memory; the "
                      "list was not imported.");
        }
    }
    // Within it, the same text imports.
    TListImporter importer(all);
    importer.SetMemoryLimit(std::size_t(64) << 20);
    importer.Take(Lines(100000));
    EXPECT_EQ(importer.Finish().match.TotalRecordCount(), 100000u);
}

}  // namespace
}  // namespace norvale
