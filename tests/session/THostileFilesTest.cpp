// Hostile and damaged files of every kind the program reads, through the session both
// programs use: each is refused with a message that names the file and says what is
// wrong, and afterwards every file is exactly as it was and the session's state too.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "domains/TDomainListFile.h"
#include "rules/TRuleBuilder.h"
#include "rules/TRuleListFile.h"
#include "session/TSession.h"
#include "support/TTempDir.h"
#include "support/TZipBuilder.h"
#include "update/TListArchive.h"
#include "update/TWebAddresses.h"
#include "util/ENorvaleError.h"
#include "util/TFileIO.h"
#include "util/TSettingsStore.h"

namespace norvale {
namespace {

using test::TTempDir;
using test::TZipBuilder;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using namespace std::string_literals;

// Every file below folder with its bytes.
std::map<std::string, std::string> Snapshot(const TTempDir& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.Path()))
        if (e.is_regular_file()) {
            // Strips the test folder's own path, which keeps names comparable between snapshots
            // and lets them be passed back to dir.Read.
            const std::string name = e.path().string().substr(dir.Path().size());
            files[name] = dir.Read(name);
        }
    return files;
}

// The files that differ between two snapshots: a short answer when a test fails.
std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
    // Two passes: the first finds files removed or altered, the second finds files added, so
    // before {a, b} and after {a changed, c} give {a, b, c}.
    std::vector<std::string> changed;
    for (const auto& [name, bytes] : before) {
        const auto it = after.find(name);
        if (it == after.end() || it->second != bytes)
            changed.push_back(name);
    }
    for (const auto& [name, bytes] : after)
        if (!before.count(name))
            changed.push_back(name);
    return changed;
}

// Each test starts from the folder SetUp builds, and every hostile write goes through
// ExpectRefused or the tests' own snapshot checks.
class HostileFiles : public ::testing::Test {
protected:
    // A data folder with a good list of each kind, rules and a set, and a settings file.
    void SetUp() override {
        // The good files written here (rules.dat, sets/Mine.set, dlist.dat, mlist.dat, draft.dat
        // and registry.reg) are the ones the tests read back as their good copies before
        // overwriting them.
        TSession session(Paths());
        session.Folder().EnsureDataFolder();
        TRuleEditorValues shop;
        shop.keyword = "shop";
        session.InsertRule(BuildRule(shop));
        session.SaveSetAs("Mine");
        dir.Write("list.txt", "myshop.com,1/1/2027\r\nother.net,1/1/2027\r\n");
        // The list holds two names and the single rule matches only myshop, so the full list has
        // two records and the match list has one; the archive test relies on these counts.
        session.ReplaceDomainLists(session.ImportListFile(dir.File("list.txt")));
        session.AddDraft({"draft", "org", "1/2/2027", 5});
        // A site other than the default, so a settings file refused later can be seen to fall back
        // to the default.
        session.Store().SetValue("Software\\Norvale\\Web", "Site", TRegDataType::String,
                                 "https://mirror.example");
    }

    TSessionPaths Paths() const { return {dir.File("data"), dir.File("registry.reg")}; }
    std::string Data(const std::string& name) const { return dir.File("data/" + name); }

    // Runs step on hostile bytes written to file (relative to the test folder): it must
    // raise a message that message accepts, and leave every file as it was.
    void ExpectRefused(const std::string& what, const std::string& file, const std::string& bytes,
                       const std::function<void()>& step,
                       const std::function<void(const std::string&)>& message) {
        SCOPED_TRACE(what);
        // The hostile bytes are written before the snapshot, so they count as the state that must
        // survive; only what the refused step itself does is compared.
        dir.Write(file, bytes);
        const auto before = Snapshot(dir);
        try {
            step();
            // ADD_FAILURE rather than FAIL, so the file comparison below still runs when the step
            // wrongly succeeds.
            ADD_FAILURE() << "not refused";
        } catch (const ENorvaleError& e) {
            // Only ENorvaleError is caught; any other exception escapes to gtest and fails the
            // test there.
            message(e.what());
        }
        EXPECT_THAT(Changed(before, Snapshot(dir)), IsEmpty()) << "a file changed";
    }

    TTempDir dir;
};

// Message checkers for ExpectRefused, built as closures so each case can hold its own expected
// text.
std::function<void(const std::string&)> Is(const std::string& expected) {
    return [expected](const std::string& got) { EXPECT_EQ(got, expected); };
}
std::function<void(const std::string&)> StartsWith(const std::string& expected) {
    // substr on a message shorter than expected returns the whole message, so a short message
    // fails the comparison and does not throw.
    return
        [expected](const std::string& got) { EXPECT_EQ(got.substr(0, expected.size()), expected); };
}

TEST_F(HostileFiles, DamagedListFilesAreRefusedWholeAndLeftAsTheyAre) {
    const std::string good = dir.Read("data/dlist.dat");
    std::string flipped = good;
    // rfind picks the last "other", and XOR with 0x20 flips an ASCII letter's case, so the record
    // still decodes and only the checksum can catch the change.
    flipped[good.rfind("other")] ^= 0x20;  // a name's case: it still decodes
    const struct {
        const char* what;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"empty file", "", "not a Norvale list file"},
        {"foreign file", "PK\x03\x04 some zip", "not a Norvale list file"},
        {"header only", good.substr(0, 12), "cut short"},
        {"cut in a record", good.substr(0, good.size() - 9), "cut short"},
        {"cut in the checksum", good.substr(0, good.size() - 2), "cut short"},
        {"a flipped byte", flipped, "checksum mismatch"},
        {"a byte added", good + "x", "data after the last record"},
        {"a record count past the file's end",
         [&] {
             std::string b = good;
             // Overwrites the first byte of the first matching eight-byte run with 0x7f, which
             // this case expects to be read as a record count larger than the file can hold.
             b[b.find("\x02\x00\x00\x00\x00\x00\x00\x00"s)] = '\x7f';
             return b;
         }(),
         "bad record count"},
    };
    // Each damage is tried on all three list files, each with a fresh session, so a refusal on one
    // file cannot leave records behind for the next.
    for (const auto& c : cases)
        for (const auto& [file, tab] :
             {std::pair{"dlist.dat", kTabFull}, std::pair{"mlist.dat", kTabMatch},
              std::pair{"draft.dat", kTabDrafts}}) {
            TSession session(Paths());
            ExpectRefused(
                std::string(c.what) + " as " + file, "data/" + std::string(file), c.bytes,
                [&] { session.LoadList(static_cast<TListTab>(tab)); },
                Is("The list file \"" + Data(file) + "\" is damaged (" + c.why + ")."));
            // The session started empty, and a refused load must leave that tab with no records at
            // all.
            EXPECT_EQ(session.Lists().ForTab(tab).TotalRecordCount(), 0u);
        }
}

TEST_F(HostileFiles, DamagedRuleListsAreRefusedAndTheRulesInUseStay) {
    const std::string header = "LISTVIEW01\x80"s;
    std::string emptyRows;
    // The loop runs kMaxRuleListRules + 1 times, giving one empty rule more than the limit.
    for (std::size_t i = 0; i <= kMaxRuleListRules; ++i) emptyRows += "\0\0"s;
    const std::string manyTexts = "Tname" + std::string(kMaxStoredRuleCells, '\0') + "\1";
    const auto refusedAs = [](const std::string& file, const std::string& what) {
        return Is("The rule-list file \"" + file + "\" " + what + "; it was not loaded.");
    };
    for (const bool set : {false, true}) {
        // The same damages are checked against the default rules file and against a saved set.
        const std::string file = set ? "data/sets/Mine.set" : "data/rules.dat";
        const std::string path = dir.File(file);
        const struct {
            const char* what;
            std::string bytes;
            std::function<void(const std::string&)> message;
        } cases[] = {
            {"cut in a text", header + "\x01\x00\x81\x09\x00"s + "ab",
             Is(DamagedRuleListMessage(path))},
            {"cut before the options", "LISTVIEW01", Is(DamagedRuleListMessage(path))},
            {"older layout cut in a rule", "Tshop\1Tb\0c"s, Is(DamagedRuleListMessage(path))},
            {"larger than 4 MiB", header + std::string(kMaxRuleListFileBytes, '\0'),
             Is("The file \"" + path + "\" is too large to read (" +
                std::to_string(kMaxRuleListFileBytes + header.size()) + " bytes).")},
            {"more than 100 000 empty rules", header + emptyRows,
             refusedAs(path, "holds more than 100 000 rules")},
            {"more than 100 000 rules in the older layout",
             std::string(kMaxRuleListRules + 1, '\1'),
             refusedAs(path, "holds more than 100 000 rules")},
            {"a rule of more texts than a rule can store", manyTexts,
             refusedAs(path,
                       "holds a rule of more than 32 767 texts, more than a rule-list file can "
                       "store")},
            {"a text longer than a rule-list file can store",
             "T" + std::string(kMaxStoredRuleText + 1, 'k') + "\1",
             refusedAs(path, "holds a text of 65537 bytes, more than a rule-list file can store")},
        };
        const std::string good = dir.Read(file);
        for (const auto& c : cases) {
            // ExpectRefused leaves the hostile bytes in place, so the good file is restored before
            // the next case loads it.
            dir.Write(file, good);
            TSession session(Paths());
            // The rules in use before the command's own load.
            set ? session.UseSet("Mine") : session.LoadRules();
            // Each case starts with SetUp's one rule loaded, so a refusal can be shown to keep the
            // rules already in use.
            ASSERT_EQ(session.Rules().size(), 1u);
            ExpectRefused(
                std::string(c.what) + (set ? " in a set" : " in rules.dat"), file, c.bytes,
                [&] { set ? session.UseSet("Mine") : session.LoadRules(); }, c.message);
            EXPECT_EQ(session.Rules().size(), 1u) << c.what;
            // The active keywords must stay as well, not only the stored rules.
            EXPECT_EQ(session.ActiveRules().ActiveKeywords().size(), 1u) << c.what;
        }
    }
}

TEST_F(HostileFiles, ARefusedRulesFileAtTheDesktopStartIsKeptAsideAndSaysWhere) {
    // Past the rule limit, so LoadDefaultRules refuses it.
    const std::string bytes = std::string(kMaxRuleListRules + 1, '\1');
    dir.Write("data/rules.dat", bytes);
    TSession session(Paths());
    try {
        session.LoadDefaultRules();
        FAIL() << "loaded";
    } catch (const EDamagedRuleList& e) {
        const std::string message = e.what();
        const std::string refusal = "The rule-list file \"" + Data("rules.dat") +
                                    "\" holds more than 100 000 rules; it was not loaded. It was "
                                    "kept as \"";
        // The message is the refusal, then the path of the kept copy, then a closing quote and a
        // period; the last two characters are trimmed to leave only the path.
        ASSERT_EQ(message.substr(0, refusal.size()), refusal);
        const std::string aside =
            message.substr(refusal.size(), message.size() - refusal.size() - 2);
        EXPECT_EQ(message.substr(message.size() - 2), "\".");
        // rfind with position 0 is a starts-with test: the copy sits beside rules.dat under a
        // ".damaged-" name.
        EXPECT_EQ(aside.rfind(Data("rules.dat.damaged-"), 0), 0u) << aside;
        // The copy kept aside holds the refused bytes unchanged.
        EXPECT_EQ(ReadWholeFile(aside), bytes);
    }
    // With rules.dat moved aside, a later save of the empty rule list writes a new file and cannot
    // overwrite the damaged one.
    EXPECT_FALSE(dir.Exists("data/rules.dat")) << "the empty list cannot overwrite it";
    EXPECT_TRUE(session.Rules().empty());
}

TEST_F(HostileFiles, DamagedSettingsAreReportedLeftAsTheyAreAndNeverWrittenOver) {
    const std::string file = dir.File("registry.reg");
    const struct {
        const char* what;
        std::string bytes;
        std::string why;
    } cases[] = {
        {"binary bytes", "\x89PNG\r\n\x1a\n\0\0"s, "line 1: the file does not begin with REGEDIT4"},
        {"cut in a text", "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Norvale\\Web]\n\"Site\"=\"http",
         "line 3: unterminated text"},
        {"cut in a key line", "REGEDIT4\n[HKEY_CURRENT_USER\\Software", "line 2: bad key line"},
        {"cut in hex data", "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"m\"=hex(7):61,0",
         "line 3: bad hex byte"},
        {"a dword too long", "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"v\"=dword:123456789",
         "line 3: bad dword"},
        {"larger than 4 MiB", "REGEDIT4\n;" + std::string(kMaxSettingsFileBytes, 'x') + "\n",
         "it is larger than 4 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("registry.reg", c.bytes);
        // The snapshot is taken before the session opens, so opening the damaged file must change
        // nothing either.
        const auto before = Snapshot(dir);
        TSession session(Paths(), TDamagedSettings::LeaveInPlace);
        EXPECT_EQ(session.Store().LoadProblem(), "The settings file \"" + file +
                                                     "\" could not be read (" + c.why +
                                                     "). It was left as it is; default settings "
                                                     "are used.");
        // SetUp stored a different site, so this shows the damaged file's values are not used and
        // the default applies.
        EXPECT_EQ(TWebAddresses::Load(session.Store()).Site, TWebAddresses::kDefaultSite);
        try {
            session.Store().SetValue("Software\\Norvale", "Skin", TRegDataType::String, "Mac");
            ADD_FAILURE() << "wrote over a damaged settings file";
        } catch (const EFileError& e) {
            EXPECT_THAT(e.what(), HasSubstr("\"" + file + "\""));
        }
        EXPECT_THAT(Changed(before, Snapshot(dir)), IsEmpty());
    }
}

// A zip of the list whose headers say sizes other than the member's.
std::string WithSizes(std::string zip, std::uint32_t compressed, std::uint32_t inflated) {
    // Writes v as four little-endian bytes at offset at.
    const auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<char>(v >> (8 * i));
    };
    // rfind finds the last central-directory header, so this works on a one-member archive like
    // those below.
    const std::size_t central = zip.rfind("PK\x01\x02");
    // Offsets 18 and 22 are the compressed and uncompressed sizes in the first local header; the
    // central header keeps the same fields at 20 and 24.
    put(18, compressed);
    put(22, inflated);
    put(central + 20, compressed);
    put(central + 24, inflated);
    return zip;
}

TEST_F(HostileFiles, ArchivesThatLieAboutTheirSizesChangeNothing) {
    const std::string list = "myshop.com,1/1/2027\r\nother.net,1/1/2027\r\nthird.org,1/1/2027\r\n";
    const std::string zip = TZipBuilder().Add(kListMemberName, list).Bytes();
    ASSERT_EQ(zip.substr(0, 4), "PK\x03\x04");
    std::uint32_t packed = 0;  // the local header's compressed size
    // Reads the little-endian size from the high byte down: the bytes 0x10, 0, 0, 0 give 16.
    for (int i = 3; i >= 0; --i) packed = packed << 8 | static_cast<unsigned char>(zip[18 + i]);
    const std::string path = dir.File("list.zip");
    const std::string member = std::string(kListMemberName) + " in \"" + path + "\"";
    const std::string linesMember =
        TZipBuilder().Add(kListMemberName, std::string(kMaxListLines, '\n') + "a.com\n").Bytes();
    const struct {
        const char* what;
        std::string bytes;
        std::function<void(const std::string&)> message;
    } cases[] = {
        {"an inflated size past 1 GiB", WithSizes(zip, packed, 0x50000000u),
         Is(member + " is larger than 1 GiB; the list was not imported.")},
        {"a compressed size past the end",
         WithSizes(zip, 0x7fffffffu, static_cast<std::uint32_t>(list.size())),
         StartsWith("\"" + path + "\" is not a readable zip archive: ")},
        {"headers that disagree",
         [&] {
             std::string b = zip;
             // Only the local header changes here, so the central directory and the local header
             // give different sizes.
             b[22] ^= 1;  // the local header's inflated size only
             return b;
         }(),
         StartsWith("\"" + path + "\" is not a readable zip archive: ")},
        {"more lines than a list may have", linesMember,
         Is(member + " has more than 30 000 000 lines; the list was not imported.")},
    };
    for (const auto& c : cases) {
        TSession session(Paths());
        // Loads SetUp's lists, two full records and one match, which every refused import must
        // leave as they were.
        session.LoadDomainLists();
        ExpectRefused(
            c.what, "list.zip", c.bytes,
            [&] { session.ReplaceDomainLists(session.ImportListFile(path)); }, c.message);
        EXPECT_EQ(session.kbmMemTable1().TotalRecordCount(), 2u) << c.what;
        EXPECT_EQ(session.kbmMain().TotalRecordCount(), 1u) << c.what;
    }

    // An inflated size below the truth is only a hint: the list is read whole.
    dir.Write("list.zip", WithSizes(zip, packed, 10));
    TSession session(Paths());
    session.ReplaceDomainLists(session.ImportListFile(path));
    EXPECT_EQ(session.kbmMemTable1().TotalRecordCount(), 3u);
}

}  // namespace
}  // namespace norvale
