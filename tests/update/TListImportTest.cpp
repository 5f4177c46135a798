/*
 * Tests for importing a deleting-domains list. Text is cut into lines, and each line becomes a
 * stored record holding a name, a tail, a date text and a Size. The tests check which lines are
 * skipped, when a whole text is refused, progress reports, Cancel, matcher errors, the line and
 * memory caps, and that feeding the text in pieces gives the same result as importing it whole.
 * `ImportListText` imports a whole text in one call. `TListImporter` takes pieces through `Take`,
 * and may be given them early through `Prepare`. `Finish` then returns the full and matching
 * tables with their line and skip counts.
 */
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/TTempDir.h"
#include "update/TListArchive.h"
#include "update/TListImport.h"

namespace norvale {
namespace {

// Gathers a table's records in row order, looking up each row's record through `RecordAtRow`, so
// two tables compare as plain vectors.
std::vector<TDomainRecord> Records(const TDomainTable& table) {
    std::vector<TDomainRecord> out;
    for (std::size_t row = 0; row < table.RecordCount(); ++row)
        out.push_back(table.RecordOf(table.RecordAtRow(row)));
    return out;
}

// One parameter case: a list line and the record it must give, in the order name, tail, date text,
// Size.
struct TLineCase {
    const char* line;
    TDomainRecord expected;
};

class LineToRecord : public ::testing::TestWithParam<TLineCase> {};

// Each line is checked twice: through `RecordOfLine` alone, and through a whole import of that one
// line, which must store the same record.
TEST_P(LineToRecord, GivesTheStoredRecord) {
    const TLineCase& c = GetParam();
    EXPECT_EQ(RecordOfLine(c.line), c.expected) << c.line;
    // The import itself stores the same record.
    const TImportResult result = ImportListText(c.line, nullptr);
    // A single domain line is one record and cannot be refused, since none of its lines are junk.
    ASSERT_EQ(result.full.TotalRecordCount(), 1u);
    EXPECT_EQ(Records(result.full)[0], c.expected);
}

// 300 characters, longer than the 255 a stored name keeps.
const std::string kLongName(300, 'n');

// Size is the length of the name part. A known tail with no dot before it stays inside the name,
// so "examplecom" gives name "examplecom", tail "com" and Size 10. An unknown tail without its dot
// gives an empty tail ("examplede"). Fields after the date are ignored. A leading blank stays in
// the name, which makes the Size 8. The tail is cut to 10 characters and the date to 12.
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
        TLineCase{"example.com,", {"example", "com", "", 7}}));

// A domain line needs a comma with at least one byte before it, and no byte below 0x20 and no DEL.
// Blanks and bytes above 0x7F are accepted.
TEST(ListImport, LinesThatAreNotDomainLinesAreSkippedAndCounted) {
    const struct {
        std::string line;
        bool domainLine;
    } cases[] = {
        {"example.com", false},  // no comma
        {",05/31/2008", false},  // nothing before it
        {"not a domain line", false},
        {"example\t.com,d", false},        // a control byte ...
        {"example.com,05/31\x7F", false},  // ... DEL too
        {std::string("\x1F") + "a.com,d", false},
        {" example.com,05/31/2008", true},  // blanks stay
        {"caf\xE9.com,d", true},            // bytes past DEL are text
        {" ,d", true},
        // Wherever the byte stands: the check goes eight bytes at a time.
        {"a.com,05/31/20\x7F/8", false},
        {"a.com,05/31/2008\x01", false},
        {"\x80\xA0\x9F\x7E\xFF.com,05/31/2008", true},
    };
    // Each line sits between two good lines, so a bad one makes 1 of 3 lines junk. That is not
    // more than half, so the import goes through and the skip count can be checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(IsDomainLine(c.line), c.domainLine);
        // Two domain lines beside it keep the import from being refused.
        const TImportResult result =
            ImportListText("a.com,1\r\n" + c.line + "\r\nb.net,2\r\n", nullptr);
        // A skipped line is still counted in `lines`; only domain lines become records.
        EXPECT_EQ(result.full.TotalRecordCount(), c.domainLine ? 3u : 2u);
        EXPECT_EQ(result.skipped, c.domainLine ? 0u : 1u);
        EXPECT_EQ(result.lines, 3u);
    }
}

// The stored name is cut to 255 bytes, while Size keeps the full 300.
TEST(ListImport, LongNameIsCutButSizeIsTheWholeLength) {
    const TDomainRecord r = RecordOfLine(kLongName + ".com,d");
    EXPECT_EQ(r.Domain, std::string(255, 'n'));
    EXPECT_EQ(r.Size, 300);
    EXPECT_EQ(r.Dom, "com");
}

// CR, LF and CRLF each end one line. Everything from the first NUL on is ignored, so "e.com,5"
// never arrives.
TEST(ListImport, CutsLinesAtCrLfAndCrLfSkipsEmptyLinesAndStopsAtNul) {
    const std::string text =
        std::string("a.com,1\r\nb.net,2\rc.org,3\n\n\r\nd.biz,4\r\n") + '\0' + "e.com,5\n";
    const TImportResult result = ImportListText(text, nullptr);
    const std::vector<TDomainRecord> expected = {
        {"a", "com", "1", 1}, {"b", "net", "2", 1}, {"c", "org", "3", 1}, {"d", "biz", "4", 1}};
    // Each one-letter name gives Size 1.
    EXPECT_EQ(Records(result.full), expected);
    EXPECT_EQ(result.lines, 6u);  // the two empty lines count as lines, not records
    EXPECT_FALSE(result.cancelled);
}

// Checks that cutting the text at every possible piece size gives the same tables and counts as
// importing it whole.
TEST(ListImport, PiecesCutAnywhereGiveTheSameLists) {
    // Line ends of every kind, empty lines, lines that are not domain lines (one with a
    // control byte), a last line without an end, then a NUL.
    const std::string text =
        std::string("a.com,1\r\nb.net,2\rjunk line\r\nc.org,3\n\n\r\n\rd.biz,4\r\r\n") +
        "x\ty.com,1\n,nothing\r\ne.co.uk,5" + '\0' + "f.com,6\n";
    // Matches names starting with 'a' or 'e'. Of the five records, a, b, c, d and e.co.uk, that is
    // two. "f.com" lies after the NUL.
    const auto vowelStart = [](std::string_view name, std::string_view) {
        return name.front() == 'a' || name.front() == 'e';
    };
    const TImportResult whole = ImportListText(text, vowelStart);
    ASSERT_EQ(Records(whole.full).size(), 5u);
    ASSERT_EQ(Records(whole.match).size(), 2u);
    // The three skipped lines are "junk line", the one holding a tab, and ",nothing", which has
    // nothing before its comma.
    ASSERT_EQ(whole.skipped, 3u);
    // A matcher that fails on the line of "c.org", for the piece whose taking raises it.
    const auto failsOnC = [](std::string_view name, std::string_view) -> bool {
        if (name == "c")
            throw std::runtime_error("'x' is not a valid integer value");
        return false;
    };
    // Points at the '\n' that ends "c.org,3"; the error must surface from the piece that contains
    // this byte.
    const std::size_t failingLineEnd = text.find("c.org,3\n") + 7;
    // Each piece taken as it comes (matched as it is taken), or every piece prepared
    // before the first is taken, as the reading thread may run ahead (matched as it is
    // prepared once two pieces wait).
    for (const bool prepareAhead : {false, true}) {
        // Piece sizes run from one byte up to the whole text, so every split of CRLF pairs and
        // line ends gets tried.
        for (std::size_t pieceSize = 1; pieceSize <= text.size(); ++pieceSize) {
            SCOPED_TRACE((prepareAhead ? "prepared, pieces of " : "pieces of ") +
                         std::to_string(pieceSize));
            const auto pieceAt = [&](std::size_t at) {
                return std::string_view(text).substr(at, pieceSize);
            };
            TListImporter importer(vowelStart);
            // All pieces are handed to `Prepare` before any `Take`, as when a reading thread runs
            // ahead of the importer.
            if (prepareAhead)
                for (std::size_t at = 0; at < text.size(); at += pieceSize)
                    importer.Prepare(pieceAt(at));
            for (std::size_t at = 0; at < text.size(); at += pieceSize)
                ASSERT_TRUE(importer.Take(pieceAt(at)));
            const TImportResult pieces = importer.Finish();
            EXPECT_EQ(Records(pieces.full), Records(whole.full));
            EXPECT_EQ(Records(pieces.match), Records(whole.match));
            EXPECT_EQ(pieces.lines, whole.lines);
            EXPECT_EQ(pieces.skipped, whole.skipped);

            TListImporter failing(failsOnC);
            if (prepareAhead)
                for (std::size_t at = 0; at < text.size(); at += pieceSize)
                    failing.Prepare(pieceAt(at));
            // Stays at `text.size()` if no `Take` throws, which can never equal a piece start
            // below the line end.
            std::size_t raisedAt = text.size();
            // With pieces of 4 and a line end at byte 27, the expected raising piece starts at 27
            // / 4 * 4 = 24.
            for (std::size_t at = 0; at < text.size(); at += pieceSize) {
                try {
                    failing.Take(pieceAt(at));
                } catch (const std::runtime_error&) {
                    raisedAt = at;
                    break;
                }
            }
            // The piece that holds the line's end.
            EXPECT_EQ(raisedAt, failingLineEnd / pieceSize * pieceSize);
        }
    }
}

// A file is read on a second thread that prepares the pieces while this one takes
// them: the lists, the reports, a Cancel and a matcher error land where one thread
// puts them.
TEST(ListImport, PiecesPreparedWhileReadingGiveWhatOneThreadGives) {
    // 200 000 lines. Every 97th one (i = 0, 97, 194, ...) is junk, and the rest are "n<i>.com".
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += i % 97 == 0 ? "junk line " + std::to_string(i) + "\r\n"
                            : "n" + std::to_string(i) + ".com,1/1/2027\r\n";
    test::TTempDir dir;
    dir.Write("list.txt", text);
    // Matches names whose last digit is even, read as the final character minus '0'.
    const auto evenNames = [](std::string_view name, std::string_view) {
        return (name.back() - '0') % 2 == 0;
    };
    std::vector<std::size_t> wholeSeen;
    const TImportResult whole =
        ImportListText(text, evenNames, [&](std::size_t i) { wholeSeen.push_back(i); });

    std::vector<std::size_t> seen;
    TListImporter importer(evenNames, [&](std::size_t i) { seen.push_back(i); });
    // `ReadListFile` feeds the file to the importer from a second thread. Its lists, skip count
    // and progress reports must equal the single-threaded import of the same text.
    ASSERT_TRUE(ReadListFile(dir.File("list.txt"), importer));
    const TImportResult read = importer.Finish();
    EXPECT_TRUE(Records(read.full) == Records(whole.full));
    EXPECT_TRUE(Records(read.match) == Records(whole.match));
    EXPECT_EQ(read.skipped, whole.skipped);
    EXPECT_EQ(seen, wholeSeen);

    bool cancel = false;
    TListImporter cancelled(
        evenNames, [&](std::size_t) { cancel = true; }, &cancel);
    // A cancelled read returns false, yet `Finish` still hands back what was gathered.
    EXPECT_FALSE(ReadListFile(dir.File("list.txt"), cancelled));
    EXPECT_EQ(cancelled.Finish().full.TotalRecordCount(), 3000u - 31u);  // 31 junk lines

    // The matcher fails on line 100 001 (0-based 100 000): every report before it came.
    const auto failing = [](std::string_view name, std::string_view) -> bool {
        if (name == "n100000")
            throw std::runtime_error("'x' is not a valid integer value");
        return false;
    };
    seen.clear();
    TListImporter failed(failing, [&](std::size_t i) { seen.push_back(i); });
    EXPECT_THROW(ReadListFile(dir.File("list.txt"), failed), std::runtime_error);
    ASSERT_FALSE(seen.empty());
    // The error must not swallow reports made before the failing line, even with reading on
    // another thread.
    EXPECT_EQ(seen.back(), 98999u);
}

// Concatenates `times` copies of `line`.
std::string Repeated(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += line;
    return text;
}

// A text is refused when it is empty, holds no domain lines, or has more than half of its
// non-empty lines as junk. Exactly half passes. The refusal message begins with the name given to
// `Name`.
TEST(ListImport, ATextThatIsNoListIsRefusedNamingIt) {
    const struct {
        const char* what;
        std::string text;
        std::string refusal;  // empty: imported
        std::size_t domains, skipped;
    } cases[] = {
        {"empty", "", "it is empty", 0, 0},
        {"only line ends", "\r\n\n\r", "it holds no domain lines", 0, 0},
        {"a NUL first", std::string(1, '\0') + "a.com,1\r\n", "it holds no domain lines", 0, 0},
        {"no comma", "example.com\r\n", "its one line is not a domain line", 0, 0},
        {"only garbage", "not a domain line\r\nnor this\r\n\x01\x02,\x03\r\n",
         "3 of 3 lines are not domain lines", 0, 0},
        {"more than half garbage",
         Repeated("junk\r\n", 4) + "a.com,1\r\n\r\n" + Repeated("\x7F.com,1\r\n", 3) + "b.net,2",
         "7 of 9 lines are not domain lines", 0, 0},
        {"half garbage", "junk\r\na.com,1\r\njunk\r\nb.net,2\r\n", "", 2, 2},
        {"one good line", "a.com,1", "", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TListImporter importer(nullptr);
        importer.Name("The file \"x.txt\"");
        // The whole text goes in as one piece; the refusal only comes from `Finish`.
        importer.Take(c.text);
        try {
            const TImportResult result = importer.Finish();
            EXPECT_EQ(c.refusal, "") << "imported";
            EXPECT_EQ(result.full.TotalRecordCount(), c.domains);
            EXPECT_EQ(result.skipped, c.skipped);
        } catch (const ENotADomainList& e) {
            // The message is the given name, the fixed phrase, then the reason and a full stop.
            EXPECT_EQ(std::string(e.what()),
                      "The file \"x.txt\" does not look like a deleting-domains list: " +
                          c.refusal + ".");
        }
    }

    // Random bytes, as a file of anything else would give.
    std::mt19937 random(12);
    // 64 KiB of random bytes from a fixed seed, so every run sees the same noise.
    std::string noise(1 << 16, '\0');
    for (char& byte : noise) byte = static_cast<char>(random());
    EXPECT_THROW(ImportListText(noise, nullptr), ENotADomainList);

    // A cancelled import is never refused: it replaces nothing anyway.
    bool cancel = true;
    // `cancel` is already set, so nothing is read and no refusal is raised, though the text is
    // pure junk.
    EXPECT_TRUE(ImportListText("junk\r\n", nullptr, {}, &cancel).cancelled);
}

// The summary adds a skipped-lines part only when the count is above zero, using "line" for one
// and "lines" for more.
TEST(ListImport, ImportedTextCountsSkippedLinesOnlyWhenThereAreAny) {
    const auto all = [](std::string_view, std::string_view) { return true; };
    EXPECT_EQ(ImportedText(ImportListText("a.com,1\r\nb.net,2\r\n", all)),
              "Imported 2 domains, 2 match your rules");
    EXPECT_EQ(ImportedText(ImportListText("a.com,1\r\njunk\r\nb.net,2\r\n", nullptr)),
              "Imported 2 domains, 0 match your rules, 1 line skipped");
    // "," has nothing before its comma and "x" has no comma, so both are skipped. "b,c" is a
    // domain line whose name is "b". That gives 2 domains and 2 skipped.
    EXPECT_EQ(ImportedText(ImportListText("a.com,1\r\n,\r\nb,c\r\nx\r\n", nullptr)),
              "Imported 2 domains, 0 match your rules, 2 lines skipped");
}

// The matcher gets the name and tail as stored, after their cuts. Duplicate lines each stay as a
// record and each get matched.
TEST(ListImport, MatcherSeesStoredValuesAndDuplicatesStay) {
    std::vector<std::pair<std::string, std::string>> asked;
    const auto matcher = [&](std::string_view name, std::string_view ext) {
        asked.emplace_back(name, ext);
        return ext == "com";
    };
    const std::string text =
        kLongName + ".com,d\nshop.net,d\nshop.com,d\nshop.com,d\nx.abcdefghijklm,d\n";
    const TImportResult result = ImportListText(text, matcher);
    // One matcher call per domain line, including both copies of "shop.com".
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked[0].first, std::string(255, 'n'));  // cut, as stored
    EXPECT_EQ(asked[4].second, "abcdefghij");
    EXPECT_EQ(result.full.TotalRecordCount(), 5u);
    const std::vector<TDomainRecord> matches = {
        {std::string(255, 'n'), "com", "d", 300}, {"shop", "com", "d", 4}, {"shop", "com", "d", 4}};
    // The long name keeps Size 300 even though its stored text is cut to 255 bytes.
    EXPECT_EQ(Records(result.match), matches);
}

// Builds `n` domain lines, each ending in CRLF.
std::string Lines(std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += "d" + std::to_string(i) + ".com,05/31/2008\r\n";
    return text;
}

// Progress is reported with the 0-based index of every 3000th line. 2999 lines give no report, and
// 6001 lines give 2999 and 5999.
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
    // With `cancel` set beforehand, not a single line is stored.
    EXPECT_EQ(ImportListText(Lines(5), nullptr, {}, &cancel).full.TotalRecordCount(), 0u);
    // Pressed while the last line's progress was handled, or before an empty text.
    cancel = false;
    // Cancel set during the last line's report still marks the result as cancelled, as does a
    // preset cancel on empty text.
    EXPECT_TRUE(ImportListText(
                    Lines(3000), nullptr, [&](std::size_t) { cancel = true; }, &cancel)
                    .cancelled);
    EXPECT_TRUE(ImportListText("", nullptr, {}, &cancel).cancelled);
}

// An exception thrown by the matcher leaves the import unchanged and reaches the caller.
TEST(ListImport, MatcherErrorTravelsOn) {
    const auto failing = [](std::string_view, std::string_view) -> bool {
        throw std::runtime_error("'x' is not a valid integer value");
    };
    EXPECT_THROW(ImportListText("a.com,1\n", failing), std::runtime_error);
}

// `kMaxListLines - 1` LF bytes followed by one unended line make exactly `kMaxListLines` lines,
// which still import. The empty lines count toward the cap.
TEST(ListImport, StopsAtTheLinePastTheCapNamingTheText) {
    // Empty lines count too: a text of nothing but line ends is no list either.
    const std::string atCap = std::string(kMaxListLines - 1, '\n') + "a.com,1";
    const TImportResult result = ImportListText(atCap, nullptr);
    EXPECT_EQ(result.lines, kMaxListLines);
    EXPECT_EQ(result.full.TotalRecordCount(), 1u);

    test::TTempDir dir;
    // Two more line ends push the file past the cap. The error names the file by its path.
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

// Under a 4 MiB limit, both many stored records and one unended line being gathered must raise
// `EListTooLong` when fed in 64 KiB pieces.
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
            // Pieces are 64 KiB, so the limit has to hold across pieces, not only inside one
            // `Take`.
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
    // At 64 MiB, the same 100 000 lines import, and all of them match.
    importer.SetMemoryLimit(std::size_t(64) << 20);
    importer.Take(Lines(100000));
    EXPECT_EQ(importer.Finish().match.TotalRecordCount(), 100000u);
}

}  // namespace
}  // namespace norvale
