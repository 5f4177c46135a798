#include "domains/TDomainListFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "domains/DomainFixtures.h"
#include "support/TFileSizeLimit.h"
#include "support/TTempDir.h"
#include "util/TCrc32.h"

namespace norvale {
namespace {

using test::TableOf;
using test::TTempDir;
using test::Walk;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::vector<TDomainRecord> MixedRecords() {
    return {
        {"delta", "net", "05/31/2008", 5},
        {std::string(255, 'L'), "co.uk", "123456789012", 255},
        {"caf\xe9-\xff", "org.uk", "06/01/2008", 6},
        {"", "", "", 0},
        {"alpha", "com", "05/30/2008", INT32_MIN},
        {"bravo", "com", "05/31/2008", INT32_MAX},
        {"dup", "com", "05/31/2008", 3},
        {"dup", "com", "05/31/2008", 3},
        {"echo", "me.uk", "", -1},
        {"Zed", "info", "06/02/2008", 3},
    };
}

using test::FilesIn;

// Rewrites the checksum after an edit, so that only the decoder's other checks can
// catch the edit.
std::string Resealed(std::string bytes) {
    const std::uint32_t crc = Crc32Update(0, bytes.data(), bytes.size() - 4);
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<char>(crc >> (8 * i));
    return bytes;
}

TEST(TDomainListFileTest, SaveWritesEveryRecordInOrderOfAdditionWhateverTheSortAndFilter) {
    TTempDir dir;
    TDomainTable table = TableOf(MixedRecords());
    table.SortOn(TDomainField::Dom);
    table.SetFilter([](const TDomainTable& t, TDomainTable::TRecordId id) {
        return t.TextOf(id, TDomainField::Dom) == "com";
    });
    ASSERT_EQ(table.RecordCount(), 4u);
    table.MoveTo(2);
    TDomainListFile::Save(table, dir.File("dlist.dat"));
    // The save changed nothing of what the table yields.
    EXPECT_EQ(table.RecordCount(), 4u);
    EXPECT_EQ(table.RecNo(), 2u);
    EXPECT_EQ(table.SortField(), TDomainField::Dom);

    TDomainTable loaded;
    loaded.Open();
    TDomainListFile::Load(loaded, dir.File("dlist.dat"));
    EXPECT_EQ(Walk(loaded), MixedRecords());
    EXPECT_THAT(FilesIn(dir.Path()), ElementsAre("dlist.dat"));
}

TEST(TDomainListFileTest, DeletedRecordsAreNotSavedAndAnEmptyListRoundTrips) {
    TTempDir dir;
    TDomainTable table = TableOf(MixedRecords());
    table.MoveTo(1);
    table.Delete();
    TDomainListFile::Save(table, dir.File("mlist.dat"));
    auto expected = MixedRecords();
    expected.erase(expected.begin() + 1);
    TDomainTable loaded;
    loaded.Open();
    TDomainListFile::Load(loaded, dir.File("mlist.dat"));
    EXPECT_EQ(Walk(loaded), expected);

    TDomainTable empty;
    empty.Open();
    TDomainListFile::Save(empty, dir.File("draft.dat"));
    TDomainListFile::Load(loaded, dir.File("draft.dat"));
    EXPECT_EQ(loaded.TotalRecordCount(), 0u);
}

// Extensions and dates are stored through a dictionary of at most 255 texts; a list
// with more distinct values than that must still come back whole.
TEST(TDomainListFileTest, MoreDistinctExtensionsAndDatesThanTheDictionaryHolds) {
    TTempDir dir;
    std::vector<TDomainRecord> records;
    for (int i = 0; i < 700; ++i) {
        const std::string n = std::to_string(i);
        records.push_back({"name" + n, "x" + n, "d" + n + "/2026", static_cast<std::int32_t>(i)});
        records.push_back({"again" + n, "com", "12/11/2026", 5});  // a repeating value between
    }
    TDomainListFile::Save(TableOf(records), dir.File("dlist.dat"));
    TDomainTable loaded;
    loaded.Open();
    TDomainListFile::Load(loaded, dir.File("dlist.dat"));
    EXPECT_EQ(Walk(loaded), records);
}

// The dictionary tells texts apart by a key of a few loads: texts of every length
// that differ in one byte only, or in their length only, must keep codes of their own.
TEST(TDomainListFileTest, DictionaryTellsNearlyEqualTextsApart) {
    TTempDir dir;
    std::vector<TDomainRecord> records;
    for (std::size_t n = 0; n <= kExDateWidth; ++n) {
        const std::string same(n, 'a');
        records.push_back({"n", same.substr(0, kDomWidth), same, 1});
        for (std::size_t at = 0; at < n; ++at) {
            std::string other = same;
            other[at] = '`';
            records.push_back({"n", other.substr(0, kDomWidth), other, 1});
        }
    }
    TDomainListFile::Save(TableOf(records), dir.File("dlist.dat"));
    TDomainTable loaded;
    loaded.Open();
    TDomainListFile::Load(loaded, dir.File("dlist.dat"));
    EXPECT_EQ(Walk(loaded), records);
}

TEST(TDomainListFileTest, LoadKeepsTheTablesSortAndFilter) {
    TTempDir dir;
    TDomainListFile::Save(TableOf(MixedRecords()), dir.File("dlist.dat"));
    TDomainTable table = TableOf({{"old", "com", "", 3}});
    table.SortOn(TDomainField::Size);
    table.SetFilter(
        [](const TDomainTable& t, TDomainTable::TRecordId id) { return t.SizeOf(id) == 3; });
    TDomainListFile::Load(table, dir.File("dlist.dat"));
    EXPECT_EQ(Walk(table), (std::vector<TDomainRecord>{{"dup", "com", "05/31/2008", 3},
                                                       {"dup", "com", "05/31/2008", 3},
                                                       {"Zed", "info", "06/02/2008", 3}}));
    EXPECT_EQ(table.TotalRecordCount(), 10u);
}

TEST(TDomainListFileTest, EveryCutAndEveryFlippedByteIsDetected) {
    TTempDir dir;
    TDomainListFile::Save(TableOf({{"ab", "com", "05/31/2008", 2}, {"xyz", "net", "", 3}}),
                          dir.File("good.dat"));
    const std::string good = dir.Read("good.dat");
    const std::vector<TDomainRecord> before = {{"kept", "org", "", 4}};

    std::vector<std::pair<std::string, std::string>> damaged;  // what, bytes
    for (std::size_t n = 0; n < good.size(); ++n)
        damaged.emplace_back("cut to " + std::to_string(n), good.substr(0, n));
    for (std::size_t i = 0; i < good.size(); ++i) {
        for (unsigned char mask : {0x01, 0x80}) {
            std::string bytes = good;
            bytes[i] = static_cast<char>(bytes[i] ^ mask);
            damaged.emplace_back("byte " + std::to_string(i) + " flipped", bytes);
        }
    }
    damaged.emplace_back("a byte added", good + "x");

    // In memory and through the file (which is read in pieces, its checksum last).
    for (const auto& [what, bytes] : damaged) {
        TDomainTable table = TableOf(before);
        EXPECT_THROW(TDomainListFile::Decode(bytes, table), EDamagedListFile) << what;
        EXPECT_EQ(Walk(table), before) << what;
        dir.Write("bad.dat", bytes);
        try {
            TDomainListFile::Load(table, dir.File("bad.dat"));
            ADD_FAILURE() << what << " was not detected";
        } catch (const EDamagedListFile& e) {
            EXPECT_THAT(e.what(),
                        StartsWith("The list file \"" + dir.File("bad.dat") + "\" is damaged ("))
                << what;
        }
        EXPECT_EQ(Walk(table), before) << what;
    }
}

// Damage that a sound checksum hides must still be refused, in the layout written now
// and in the one earlier releases wrote.
struct TDamageCase {
    const char* what;
    std::size_t offset;
    char value;
    const char* reason;
};

void ExpectRefused(const std::string& good, const std::vector<TDamageCase>& cases) {
    TTempDir dir;
    for (const auto& c : cases) {
        std::string bytes = good;
        bytes[c.offset] = c.value;
        dir.Write("bad.dat", Resealed(bytes));
        TDomainTable table;
        table.Open();
        try {
            TDomainListFile::Load(table, dir.File("bad.dat"));
            ADD_FAILURE() << c.what << " was not detected";
        } catch (const EDamagedListFile& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.reason)) << c.what;
        }
        EXPECT_THROW(TDomainListFile::Decode(Resealed(bytes), table), EDamagedListFile) << c.what;
    }
}

TEST(TDomainListFileTest, SoundChecksumOverWrongContentIsStillRefused) {
    TTempDir dir;
    TDomainListFile::Save(TableOf({{"ab", "com", "05/31/2008", 2}}), dir.File("good.dat"));
    const std::string good = dir.Read("good.dat");
    // Offsets in the layout: magic 0-7, version 8-9, field count 10-11, then the fields
    // ("Domain" at 12: length, name, type, width, kind = 11 bytes; "Dom" 8; "ExDate"
    // 11; "Size" 9), the record count at 51, the extension dictionary at 59 (count,
    // "com"), the date dictionary at 65, the size width at 78, the block count at 79,
    // the block's byte count at 83, its bytes "ab" at 87, the record at 89: the
    // domain's length, the two codes, the size.
    ASSERT_EQ(good.size(), 97u);
    ASSERT_EQ(good.substr(87, 2), "ab");
    ASSERT_EQ(good[51], 1);
    ExpectRefused(good, {
                            {"version 4", 8, 4, "unknown version 4"},
                            {"no fields", 10, 0, "bad field definitions"},
                            {"Domain as a number", 19, 2, "bad field definitions"},
                            {"more records than the file holds", 51, 2, "cut short"},
                            {"a record count past any file", 58, 1, "bad record count"},
                            {"a dictionary past 255 texts", 60, 1, "bad dictionary"},
                            {"a dictionary text too long", 61, 17, "bad dictionary"},
                            {"a size width of 2", 78, 2, "bad size width"},
                            {"two blocks for one record", 79, 2, "bad text blocks"},
                            {"a block longer than its bytes", 83, 3, "cut short"},
                            {"a block shorter than its bytes", 83, 1, "data after the last"},
                            {"a domain past its block", 89, 3, "bad text blocks"},
                            {"a code past the dictionary", 90, 5, "bad dictionary code"},
                            {"a kept text past its block", 91, '\xff', "bad text blocks"},
                        });
}

// A list file as earlier releases wrote it (version 2: records one after the other,
// the extension and date through dictionaries, sizes as varints).
std::string HexBytes(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}
const std::string kVersion2Ab = HexBytes(
    "4e564c4953540d0a0200040006446f6d61696e01ff000003446f6d010a000006457844617465010c"
    "00000453697a650204000001000000000000000000020003636f6d02000a30352f33312f32303038"
    "026162000004387677d4");
const std::string kVersion2Mixed = HexBytes(
    "4e564c4953540d0a0200040006446f6d61696e01ff000003446f6d010a000006457844617465010c"
    "00000453697a6502040000070000000000000000000700036e657405636f2e756b066f72672e756b"
    "0003636f6d056d652e756b06000a30352f33312f323030380c3132333435363738393031320a3036"
    "2f30312f32303038000a30352f33302f323030380564656c746100000a144c4c4c4c4c4c4c4c4c4c"
    "4c4c4c4c4c4c4c4c4c4c0101fe0306636166e92dff02020c0003030005616c7068610404ffffffff"
    "0f05627261766f0400feffffff0f046563686f0503019fb74d39");

TEST(TDomainListFileTest, ListsOfTheEarlierLayoutLoadAndAreSavedInTheNewOne) {
    const std::vector<TDomainRecord> records = {
        {"delta", "net", "05/31/2008", 5},
        {std::string(20, 'L'), "co.uk", "123456789012", 255},
        {"caf\xe9-\xff", "org.uk", "06/01/2008", 6},
        {"", "", "", 0},
        {"alpha", "com", "05/30/2008", INT32_MIN},
        {"bravo", "com", "05/31/2008", INT32_MAX},
        {"echo", "me.uk", "", -1},
    };
    TTempDir dir;
    dir.Write("dlist.dat", kVersion2Mixed);
    TDomainTable loaded;
    loaded.Open();
    TDomainListFile::Load(loaded, dir.File("dlist.dat"));
    EXPECT_EQ(Walk(loaded), records);
    TDomainTable decoded;
    TDomainListFile::Decode(kVersion2Mixed, decoded);
    EXPECT_EQ(Walk(decoded), records);

    TDomainListFile::Save(loaded, dir.File("dlist.dat"));
    EXPECT_EQ(dir.Read("dlist.dat")[8], 3);
    TDomainTable again;
    again.Open();
    TDomainListFile::Load(again, dir.File("dlist.dat"));
    EXPECT_EQ(Walk(again), records);
}

TEST(TDomainListFileTest, DamagedListsOfTheEarlierLayoutAreRefused) {
    // Offsets as in the layout of version 3 up to the record count at 51; then the
    // dictionaries at 59 (Domain: none; Dom at 61: "com"; ExDate at 67), the record at
    // 80: "ab", the codes of its Dom and ExDate at 83 and 84, its Size at 85.
    ASSERT_EQ(kVersion2Ab.size(), 90u);
    ASSERT_EQ(kVersion2Ab.substr(81, 2), "ab");
    ExpectRefused(kVersion2Ab,
                  {
                      {"no fields", 10, 0, "bad field definitions"},
                      {"Domain as a number", 19, 2, "wrong type"},
                      {"Size as a text", 47, 1, "wrong type"},
                      {"unknown field type", 19, 9, "bad field type"},
                      {"more records than the file holds", 51, 2, "cut short"},
                      {"a record count past any file", 58, 1, "bad record count"},
                      {"fewer records than the file holds", 51, 0, "data after the last record"},
                      {"a dictionary past 255 texts", 62, 1, "bad dictionary"},
                      {"a code past the dictionary", 83, 5, "bad dictionary code"},
                      {"a number running past the last record", 85, '\xff', "cut short"},
                  });
    // Every cut and flipped byte, as for the layout written now.
    for (std::size_t i = 0; i < kVersion2Ab.size(); ++i) {
        std::string bytes = kVersion2Ab;
        bytes[i] = static_cast<char>(bytes[i] ^ 0x01);
        TDomainTable table;
        EXPECT_THROW(TDomainListFile::Decode(bytes, table), EDamagedListFile) << i;
        EXPECT_THROW(TDomainListFile::Decode(kVersion2Ab.substr(0, i), table), EDamagedListFile)
            << i;
    }
}

// Texts fill blocks of 2 MiB and a record's texts never straddle two: lists of several
// blocks, with long domains, texts kept beside their records (past 255 distinct
// extensions and dates) and records without texts, come back whole, also once records
// are deleted, when the blocks are cut anew on the way to the file.
TEST(TDomainListFileTest, ListsOfManyBlocksRoundTripWithAndWithoutDeletedRecords) {
    std::uint64_t state = 7;
    const auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<unsigned>(state >> 33);
    };
    std::vector<TDomainRecord> records;
    for (int i = 0; i < 70000; ++i) {
        TDomainRecord r;
        if (next() % 50 == 0)
            r = {"", "com", "12/14/2026", 0};
        else
            r = {std::string(next() % 256, static_cast<char>('a' + next() % 26)),
                 "e" + std::to_string(next() % 300), std::to_string(next() % 400) + "/2026",
                 static_cast<std::int32_t>(next() % 1000) - 10};
        records.push_back(r);
    }
    TTempDir dir;
    TDomainTable table = TableOf(records);
    // Three blocks at least, besides the record slots.
    ASSERT_GE(table.RecordBytes() - table.SlotCount() * 16, 3u * (std::size_t(2) << 20));
    for (const bool deleteSome : {false, true}) {
        if (deleteSome) {
            for (const std::size_t row : {40000, 25000, 10, 0}) {
                table.MoveTo(row);
                table.Delete();
                records.erase(records.begin() + static_cast<std::ptrdiff_t>(row));
            }
        }
        TDomainListFile::Save(table, dir.File("dlist.dat"));
        TDomainTable loaded;
        loaded.Open();
        TDomainListFile::Load(loaded, dir.File("dlist.dat"));
        EXPECT_EQ(Walk(loaded), records) << deleteSome;
        // The loaded table goes on taking records after the loaded ones, and is saved
        // whole with them.
        loaded.AppendRecord({"more", "e299x", "late", 4});
        loaded.AppendRecord({std::string(255, 'z'), "com", "12/14/2026", 300});
        TDomainListFile::Save(loaded, dir.File("again.dat"));
        TDomainTable again;
        again.Open();
        TDomainListFile::Load(again, dir.File("again.dat"));
        auto more = records;
        more.push_back({"more", "e299x", "late", 4});
        more.push_back({std::string(255, 'z'), "com", "12/14/2026", 300});
        EXPECT_EQ(Walk(again), more) << deleteSome;
    }
}

TEST(TDomainListFileTest, FailedSaveNamesTheFileAndKeepsThePreviousOne) {
    TTempDir dir;
    TDomainListFile::Save(TableOf(MixedRecords()), dir.File("dlist.dat"));
    const std::string previous = dir.Read("dlist.dat");
    TDomainTable bigger = TableOf(test::CollidingRecords(5000, 3));
    {
        test::TFileSizeLimit diskFull(4096);
        try {
            TDomainListFile::Save(bigger, dir.File("dlist.dat"));
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            EXPECT_THAT(e.what(),
                        StartsWith("Cannot create file \"" + dir.File("dlist.dat") + "\". "));
        }
    }
    EXPECT_EQ(dir.Read("dlist.dat"), previous);
    EXPECT_THAT(FilesIn(dir.Path()), ElementsAre("dlist.dat"));
    EXPECT_THROW(TDomainListFile::Save(bigger, dir.File("missing/dlist.dat")), EFileError);

    TDomainTable table;
    table.Open();
    try {
        TDomainListFile::Load(table, dir.File("none.dat"));
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_THAT(e.what(), StartsWith("Cannot open file \"" + dir.File("none.dat") + "\". "));
    }
}

}  // namespace
}  // namespace norvale
