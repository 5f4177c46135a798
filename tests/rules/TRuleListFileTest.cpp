// Rule-list files as exact bytes: what the writer produces and what the reader makes
// of good, old and damaged files.
#include <gtest/gtest.h>

#include <string>

#include "rules/TRuleCells.h"
#include "rules/TRuleListFile.h"
#include "support/TTempDir.h"
#include "util/ENorvaleError.h"
#include "util/TFileIO.h"

namespace norvale {
namespace {

using test::TTempDir;
using namespace std::string_literals;

// A 16-bit little-endian number.
std::string W(unsigned n) {
    // Each argument becomes two chars, low byte first: W(15) gives 0x0F 0x00 and W(0xffff) gives
    // 0xFF 0xFF. Bits above the sixteenth are lost in the char casts.
    return std::string{static_cast<char>(n & 0xff), static_cast<char>(n >> 8)};
}
// A text as the file stores it: its byte count through W, then the bytes, with no terminator. For
// example, T("No") is 0x02 0x00 'N' 'o'.
std::string T(const std::string& text) {
    return W(static_cast<unsigned>(text.size())) + text;
}

// The signature followed by one options byte. The load cases show that options byte 0x00 loads
// every rule unchecked, so this byte carries the check-box bit. An empty list saves as exactly
// these eleven bytes.
const std::string kHeader = "LISTVIEW01\x80"s;

TRule Rule(std::string caption, std::vector<std::string> cells, bool checked) {
    return RuleFromCells({std::move(caption), std::move(cells)}, checked);
}

// Fourteen sub-cells follow the caption: the exclude text, then dashes, digits, length and ten
// extension marks. Every rule built from them therefore has a record count of 15.
std::vector<std::string> Cells14(const std::string& exclude) {
    return {exclude, "No",  "Yes", "<=6", "Yes", "No",  "Yes",
            "Yes",   "Yes", "Yes", "Yes", "Yes", "Yes", "No"};
}

// Lays out one record the way the writer does, so the tests can compare whole files without
// spelling out every byte. The record holds the sub-cell count plus one for the caption, 0x81 when
// checked or 0x80 when not, then the caption and each sub-cell through T.
std::string Record(const TRule& rule) {
    const TRuleCells cells = CellsOf(rule);
    std::string out = W(static_cast<unsigned>(cells.subItems.size() + 1));
    out.push_back(static_cast<char>(rule.checked ? 0x81 : 0x80));
    out += T(cells.caption);
    for (const auto& cell : cells.subItems) out += T(cell);
    return out;
}

TEST(RuleListFile, EmptyListIsTheElevenByteHeader) {
    TTempDir dir;
    SaveRuleList({}, dir.File("rules.dat"));
    EXPECT_EQ(dir.Read("rules.dat"), kHeader);
}

TEST(RuleListFile, WritesExactBytesAndReadsThemBack) {
    TTempDir dir;
    const TRule shop = Rule("*shop*", Cells14(""), true);
    const TRule bad = Rule("sh*", Cells14("bad"), false);
    const TRuleList rules{shop, bad, shop};  // duplicates stay two rows
    SaveRuleList(rules, dir.File("rules.dat"));

    // The first record is spelled out field by field, so Record itself is checked against the
    // format before the other two rows rely on it.
    const std::string expected = kHeader + W(15) + "\x81"s + T("*shop*") + T("") + T("No") +
                                 T("Yes") + T("<=6") + T("Yes") + T("No") + T("Yes") + T("Yes") +
                                 T("Yes") + T("Yes") + T("Yes") + T("Yes") + T("Yes") + T("No") +
                                 Record(bad) + Record(shop);
    EXPECT_EQ(dir.Read("rules.dat"), expected);

    // Reading back must give the same three rules in the same order and must not mark the file as
    // damaged.
    const TRuleListLoad load = LoadRuleList(dir.File("rules.dat"));
    EXPECT_EQ(load.rules, rules);
    EXPECT_FALSE(load.damaged);
}

TEST(RuleListFile, RefusesATextLongerThanTheReaderKeeps) {
    TTempDir dir;
    // Known content lets the test show that a refused save leaves the existing file as it was.
    dir.Write("rules.dat", "before");
    // One byte over kMaxRuleTextLength is the smallest text that must be refused.
    const TRuleList rules{Rule(std::string(kMaxRuleTextLength + 1, 'a'), Cells14(""), true)};
    try {
        SaveRuleList(rules, dir.File("rules.dat"));
        FAIL() << "saved a text that would wrap its length";
    } catch (const ENorvaleError& e) {
        // The message must name 2049, the most bytes the reader keeps of one text (see the load
        // case for longer stored texts).
        EXPECT_NE(std::string(e.what()).find("2049"), std::string::npos) << e.what();
    }
    EXPECT_EQ(dir.Read("rules.dat"), "before");
    // The longest text that fits goes through.
    const TRuleList longest{Rule(std::string(kMaxRuleTextLength, 'a'), Cells14(""), true)};
    SaveRuleList(longest, dir.File("rules.dat"));
    EXPECT_EQ(LoadRuleList(dir.File("rules.dat")).rules, longest);
}

TEST(RuleListFile, FileErrorsNameTheFileAndTheReason) {
    TTempDir dir;
    const std::string missingFolder = dir.File("no/such/rules.dat");
    try {
        SaveRuleList({}, missingFolder);
        FAIL();
    } catch (const EFileError& e) {
        // The reason after the quoted path is the system's text for a missing folder, so both
        // messages follow the platform's wording.
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + missingFolder + "\". No such file or directory");
    }
    try {
        LoadRuleList(dir.File("absent.dat"));
        FAIL();
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open file \"" + dir.File("absent.dat") + "\". No such file or directory");
    }
}

// A record of any texts, the caption first.
std::string Raw(bool checked, const std::vector<std::string>& texts) {
    // Unlike Record, the count is the number of texts given, caption included, so a row of any
    // width can be written, even a caption alone.
    std::string out = W(static_cast<unsigned>(texts.size())) + (checked ? "\x81" : "\x80");
    for (const std::string& text : texts) out += T(text);
    return out;
}

TEST(RuleListFile, HandEditedRowsGoBackByteForByte) {
    // These are rows the editor never writes: 17 texts where it writes 15, lower-case and padded
    // Yes, ">5" and "maybe", rows of five texts, a caption-only row and an all-empty row.
    const std::vector<std::string> yes10(10, "Yes");
    std::vector<std::string> surplus{"*", "", "No", "No", "*"};
    surplus.insert(surplus.end(), yes10.begin(), yes10.end());
    surplus.insert(surplus.end(), {"surplus", ""});
    const std::string bytes =
        kHeader + Record(Rule("*shop*", Cells14(""), true)) +  // as the editor writes it
        Raw(true, {"a*b", "yes", "Yes ", ">5", "maybe", "no", "", "Yes", "Yes", "Yes", "Yes", "Yes",
                   "No", "x", "No"}) +
        Raw(false, surplus) + Raw(true, {"**", "", "No", "No", "=bad"}) + Raw(true, {""}) +
        Raw(false, std::vector<std::string>(15, ""));
    TTempDir dir;
    dir.Write("hand.dat", bytes);
    const TRuleListLoad load = LoadRuleList(dir.File("hand.dat"));
    // None of these rows makes the reader report damage.
    ASSERT_FALSE(load.damaged);
    ASSERT_EQ(load.rules.size(), 6u);
    EXPECT_FALSE(load.rules[0].storedCells) << "a rule the editor wrote needs no stored cells";
    // The caption "a*b" gives keyword "ab" with position Unmarked, a combination the editor's
    // position box cannot produce.
    EXPECT_EQ(load.rules[1].keyword, "ab");
    EXPECT_EQ(load.rules[1].position, TKeyPosition::Unmarked);

    // Saving what was loaded must give the input back byte for byte, so the loaded rules have to
    // carry the hand-edited texts as they were read.
    SaveRuleList(load.rules, dir.File("again.dat"));
    EXPECT_EQ(dir.Read("again.dat"), bytes);
}

// One load case: a label for SCOPED_TRACE, the file's bytes, the rules that must come out, and
// whether the reader must report damage.
struct TLoadCase {
    const char* what;
    std::string bytes;
    TRuleList expected;
    bool damaged;
};

TEST(RuleListFile, ReadsEveryLayoutAndEdge) {
    const std::string caption2049 = std::string(2049, 'k');
    // In the current layout, a count of 0 or 0xFFFF ends the row after its two bytes with no flags
    // byte. A cut text keeps the bytes that are there. In the older layout, texts end at 0x00, a
    // rule ends at 0x01, and a leading T or F gives the check mark.
    const std::vector<TLoadCase> cases = {
        {"empty file", "", {}, false},
        {"header only", kHeader, {}, false},
        {"signature without options byte", "LISTVIEW01", {}, true},
        {"options without the check-box bit load every rule unchecked",
         "LISTVIEW01\x00"s + W(2) + "\x81"s + T("a*") + T("x"),
         {Rule("a*", {"x"}, false)},
         false},
        {"count 0 is an empty row that takes only its two bytes",
         kHeader + W(0) + W(1) + "\x81"s + T("b*"),
         {Rule("", {}, false), Rule("b*", {}, true)},
         false},
        {"a negative count reads like 0",
         kHeader + W(0xffff) + W(1) + "\x80"s + T("c"),
         {Rule("", {}, false), Rule("c", {}, false)},
         false},
        {"a text ends at its first zero byte",
         kHeader + W(2) + "\x81"s + T("ab\0cd"s) + T("x\0"s),
         {Rule("ab", {"x"}, true)},
         false},
        {"a stored text past 2049 bytes keeps 2049 and the next field stays aligned",
         kHeader + W(2) + "\x81"s + T(caption2049 + "zzz") + T("next") + W(1) + "\x80"s + T("2nd"),
         {Rule(caption2049, {"next"}, true), Rule("2nd", {}, false)},
         false},
        {"cut inside a text keeps the rows so far and what was there",
         kHeader + W(1) + "\x81"s + T("one") + W(3) + "\x81"s + T("two") + W(9) + "ab",
         {Rule("one", {}, true), Rule("two", {"ab"}, true)},
         true},
        {"cut inside a count",
         kHeader + W(1) + "\x81"s + T("one") + "\x02",
         {Rule("one", {}, true)},
         true},
        {"cut before the flags byte", kHeader + W(2), {Rule("", {}, false)}, true},
        {"older layout",
         "Tshop*\0bad\0No\1Fab\1"s,
         {Rule("shop*", {"bad", "No"}, true), Rule("ab", {}, false)},
         false},
        {"older layout, empty first text is an unchecked empty rule",
         "\0x\1Tz\1"s,
         {Rule("", {"x"}, false), Rule("z", {}, true)},
         false},
        {"older layout cut inside a rule",
         "Ta\1Tb\0c"s,
         {Rule("a", {}, true), Rule("b", {}, true)},
         true},
        {"older layout with texts across 100-byte blocks",
         "T" + std::string(150, 'q') + "\0"s + std::string(120, 'r') + "\1",
         {Rule(std::string(150, 'q'), {std::string(120, 'r')}, true)},
         false},
    };
    // Each case gets its own folder, so a copy kept aside by one damaged case is never read by
    // another.
    for (const TLoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        TTempDir dir;
        dir.Write("rules.dat", c.bytes);
        const TRuleListLoad load = LoadRuleList(dir.File("rules.dat"));
        EXPECT_EQ(load.rules, c.expected);
        EXPECT_EQ(load.damaged, c.damaged);
        // The empty file and the header-only file count as clean, so only the cases marked damaged
        // may move the file away.
        if (c.damaged) {
            // The original is kept aside, so that saving what loaded cannot destroy the rest.
            ASSERT_FALSE(load.keptAside.empty());
            EXPECT_FALSE(dir.Exists("rules.dat"));
            EXPECT_EQ(ReadWholeFile(load.keptAside), c.bytes);
        } else {
            EXPECT_TRUE(load.keptAside.empty());
            EXPECT_EQ(dir.Read("rules.dat"), c.bytes);
        }
    }
}

}  // namespace
}  // namespace norvale
