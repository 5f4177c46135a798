/*
 * Tests reading the domain list from a zip archive (ReadListMember) or from a file that is either
 * a zip or the text itself (ReadListFile). Archives are built in memory with TZipBuilder and
 * sometimes patched byte by byte to fake damage, a wrong CRC or a false size. TCollect gathers the
 * pieces a reader hands over, can stop it after a set number, and records the size announced
 * through Expect. The cases cover finding the member by its exact name, refusing damaged or
 * missing archives, applying the size cap to the bytes that actually arrive, delivering long text
 * whole and in order, and stopping or failing partway.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "support/TTempDir.h"
#include "support/TZipBuilder.h"
#include "update/TListArchive.h"
#include "util/TCrc32.h"

namespace norvale {
namespace {

using test::TTempDir;
using test::TZipBuilder;

const std::string kList = "example.com,05/31/2008\r\nexample.net,05/31/2008\r\n";

// Collects what a reader hands over; stops after stopAfter pieces when asked to.
struct TCollect : ITextSink {
    // Take returns false once pieces reaches stopAfter: with stopAfter 2 the first call gives 1 <
    // 2, true, and the second gives 2 < 2, false. SIZE_MAX never stops it in practice.
    std::string text;
    std::uint64_t expected = 0;
    std::size_t pieces = 0;
    std::size_t stopAfter = SIZE_MAX;
    void Expect(std::uint64_t bytes) override { expected = bytes; }
    bool Take(std::string_view piece) override {
        text.append(piece);
        return ++pieces < stopAfter;
    }
};

// Expects the read to run to the end and returns all the text received.
std::string Member(const std::string& path, std::uint64_t cap = kMaxListMemberBytes) {
    TCollect sink;
    EXPECT_TRUE(ReadListMember(path, sink, cap));
    return sink.text;
}

std::string File(const std::string& path, std::uint64_t cap = kMaxListMemberBytes) {
    TCollect sink;
    EXPECT_TRUE(ReadListFile(path, sink, cap));
    return sink.text;
}

// Returns the archive error's message, or "no error" when none was thrown.
std::string ErrorOf(const std::string& path, std::uint64_t cap = kMaxListMemberBytes) {
    try {
        Member(path, cap);
    } catch (const EListArchiveError& e) {
        return e.what();
    }
    return "no error";
}

// The member is found among other members, both deflated and stored.
TEST(ListArchive, ReadsTheMemberAmongOthers) {
    TTempDir dir;
    TZipBuilder().Add("readme.txt", "hello").Add(kListMemberName, kList).WriteTo(dir.File("a.zip"));
    EXPECT_EQ(Member(dir.File("a.zip")), kList);
    TZipBuilder().Add(kListMemberName, kList, /*stored=*/true).WriteTo(dir.File("b.zip"));
    EXPECT_EQ(Member(dir.File("b.zip")), kList);
}

// A name differing only in extension or in letter case is not the member.
TEST(ListArchive, MissingMemberIsAnError) {
    TTempDir dir;
    TZipBuilder()
        .Add("PoolDeletingDomainsList.csv", kList)
        .Add("pooldeletingdomainslist.txt", kList)
        .WriteTo(dir.File("a.zip"));
    EXPECT_EQ(ErrorOf(dir.File("a.zip")),
              "The archive \"" + dir.File("a.zip") + "\" holds no PoolDeletingDomainsList.txt.");
    TZipBuilder().WriteTo(dir.File("empty.zip"));
    EXPECT_NE(ErrorOf(dir.File("empty.zip")).find("holds no"), std::string::npos);
}

TEST(ListArchive, DamagedArchivesAreRefused) {
    TTempDir dir;
    const std::string good = TZipBuilder().Add(kListMemberName, kList).Bytes();
    dir.Write("html.zip", "<html>Not Found</html>");
    // Removing the last 30 bytes takes away the end-of-central-directory record, which a zip keeps
    // at its very end.
    dir.Write("cut.zip", good.substr(0, good.size() - 30));
    dir.Write("none.zip", "");
    for (const char* name : {"html.zip", "cut.zip", "none.zip", "missing.zip"}) {
        const std::string message = ErrorOf(dir.File(name));
        EXPECT_EQ(message.rfind("\"" + dir.File(name) + "\" is not a readable zip archive: ", 0),
                  0u)
            << message;
    }
}

// Stored, so the content appears in the bytes as it is and one byte in its middle can be changed;
// the sizes still match, and only the CRC shows the damage.
TEST(ListArchive, CrcErrorIsRefused) {
    TTempDir dir;
    const std::string content(5000, 'x');
    std::string bytes = TZipBuilder().Add(kListMemberName, content, /*stored=*/true).Bytes();
    const std::size_t at = bytes.find(content);
    ASSERT_NE(at, std::string::npos);
    bytes[at + 2500] = 'y';
    dir.Write("crc.zip", bytes);
    const std::string message = ErrorOf(dir.File("crc.zip"));
    EXPECT_NE(message.find("is damaged: CRC error"), std::string::npos) << message;
}

// Four bytes, lowest first, as zip stores its integers: 0x01020304 gives 04 03 02 01.
std::string LittleEndian(std::uint32_t value) {
    return {char(value & 0xff), char((value >> 8) & 0xff), char((value >> 16) & 0xff),
            char(value >> 24)};
}

// A deflated member is inflated from its raw bytes: every fault of that path is still
// named, and nothing damaged passes as a list.
TEST(ListArchive, DamagedDeflatedMemberIsRefused) {
    TTempDir dir;
    std::string content;
    for (int i = 0; content.size() < 200000; ++i)
        content += "name" + std::to_string(i * 7919 % 100003) + ".com,05/31/2008\r\n";
    const std::string good = TZipBuilder().Add(kListMemberName, content).Bytes();
    // The CRC as the headers hold it, used below to find and replace it.
    const std::string crc = LittleEndian(Crc32Update(0, content.data(), content.size()));
    // The data is taken to begin right after the 30 fixed bytes of the local header and the member
    // name.
    const std::size_t data = 30 + std::string(kListMemberName).size();  // past the local header

    // Replaces every 4-byte occurrence, so the local header and the central directory both carry
    // the same false value.
    const auto patched = [&](const std::string& from, const std::string& to) {
        std::string bytes = good;
        for (std::size_t at = bytes.find(from); at != std::string::npos;
             at = bytes.find(from, at + 4))
            bytes.replace(at, 4, to);
        return bytes;
    };
    // Inverts 40 bytes starting 100 bytes into the compressed data, so inflating it fails or gives
    // wrong bytes.
    std::string flipped = good;
    for (std::size_t i = data + 100; i < data + 140; ++i)
        flipped[i] = static_cast<char>(~flipped[i]);

    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"crc.zip", patched(crc, LittleEndian(0x12345678)), "is damaged: CRC error."},
        {"flipped.zip", flipped, "is damaged: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write(c.name, c.bytes);
        const std::string message = ErrorOf(dir.File(c.name));
        EXPECT_NE(message.find(std::string("\"") + dir.File(c.name) + "\" " + c.reason),
                  std::string::npos)
            << message;
    }
    dir.Write("good.zip", good);
    // The unpatched archive still reads back whole, so the failures above come from the patches
    // alone.
    EXPECT_TRUE(Member(dir.File("good.zip")) == content);
}

TEST(ListArchive, MemberOverTheCapIsRefused) {
    TTempDir dir;
    TZipBuilder().Add(kListMemberName, std::string(4096, 'a')).WriteTo(dir.File("big.zip"));
    // The cap is inclusive: 4095 refuses 4096 bytes, and a cap of 4096 lets them through.
    EXPECT_EQ(ErrorOf(dir.File("big.zip"), 4095),
              "PoolDeletingDomainsList.txt in \"" + dir.File("big.zip") +
                  "\" is larger than 4095 bytes; the list was not imported.");
    EXPECT_EQ(Member(dir.File("big.zip"), 4096).size(), 4096u);
}

TEST(ListArchive, MemberLargerThanDeclaredIsCutAtTheCap) {
    // The archive declares 100 bytes, the data inflates to 300 000: the cap must hold
    // on what arrives, not on what the header says.
    TTempDir dir;
    const std::string content(300000, 'a');
    std::string bytes = TZipBuilder().Add(kListMemberName, content).Bytes();
    const std::uint32_t real = 300000;
    const std::string realLe{char(real & 0xff), char((real >> 8) & 0xff), char((real >> 16) & 0xff),
                             char(real >> 24)};
    const std::string fake{char(100), 0, 0, 0};
    // Every 4-byte 300000 becomes 100; the compressed size of this very repetitive text differs,
    // so only the uncompressed-size fields change.
    for (std::size_t at = bytes.find(realLe); at != std::string::npos;
         at = bytes.find(realLe, at + 4))
        bytes.replace(at, 4, fake);
    dir.Write("liar.zip", bytes);
    const std::string message = ErrorOf(dir.File("liar.zip"), 200000);
    EXPECT_NE(message.find("is larger than 200000 bytes"), std::string::npos) << message;
}

// Plain text goes through the same cap but fails with EFileError, not an archive error, and an
// empty text file gives empty text.
TEST(ListArchive, ListFileIsAZipOrTheTextItself) {
    TTempDir dir;
    dir.Write("list.txt", kList);
    TZipBuilder().Add(kListMemberName, kList).WriteTo(dir.File("list.zip"));
    EXPECT_EQ(File(dir.File("list.txt")), kList);
    EXPECT_EQ(File(dir.File("list.zip")), kList);
    dir.Write("empty.txt", "");
    EXPECT_EQ(File(dir.File("empty.txt")), "");
    dir.Write("big.txt", std::string(5000, 'a'));
    EXPECT_THROW(File(dir.File("big.txt"), 4999), EFileError);
    EXPECT_EQ(File(dir.File("big.txt"), 5000).size(), 5000u);
    EXPECT_THROW(File(dir.File("nothing.txt")), EFileError);
}

// Several MiB: the text arrives in more pieces than the reader keeps in flight.
std::string LongList() {
    std::string text;
    for (int i = 0; text.size() < (std::size_t(5) << 20); ++i)
        text += "name" + std::to_string(i) + ".com,05/31/2008\r\n";
    return text;
}

TEST(ListArchive, LongTextArrivesWholeAndInOrder) {
    TTempDir dir;
    const std::string text = LongList();
    dir.Write("list.txt", text);
    TZipBuilder().Add(kListMemberName, text).WriteTo(dir.File("list.zip"));
    for (const char* name : {"list.txt", "list.zip"}) {
        SCOPED_TRACE(name);
        TCollect sink;
        EXPECT_TRUE(ReadListFile(dir.File(name), sink));
        // The size announced through Expect equals the whole text, for the plain file and the zip
        // alike.
        EXPECT_EQ(sink.expected, text.size());
        EXPECT_GT(sink.pieces, 4u);
        EXPECT_TRUE(sink.text == text);
    }
}

TEST(ListArchive, SinkStopsOrFailsTheReadingMidway) {
    TTempDir dir;
    TZipBuilder().Add(kListMemberName, LongList()).WriteTo(dir.File("list.zip"));
    TCollect stopping;
    stopping.stopAfter = 2;
    // false reports that the sink stopped the read; exactly 2 pieces show that no third was handed
    // over.
    EXPECT_FALSE(ReadListMember(dir.File("list.zip"), stopping));
    EXPECT_EQ(stopping.pieces, 2u);

    struct TFailing : ITextSink {
        bool Take(std::string_view) override { throw std::runtime_error("rule failed"); }
    } failing;
    // An exception thrown by the sink reaches the caller unchanged.
    EXPECT_THROW(ReadListMember(dir.File("list.zip"), failing), std::runtime_error);
}

}  // namespace
}  // namespace norvale
