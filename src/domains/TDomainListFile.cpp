#include "domains/TDomainListFile.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include <sys/mman.h>

#include "domains/TListFileVersion2.h"
#include "util/TCrc32.h"
#include "util/TFileIO.h"
#include "util/TSideTask.h"

namespace norvale {

namespace {
constexpr char kMagic[8] = {'N', 'V', 'L', 'I', 'S', 'T', '\r', '\n'};
constexpr std::uint16_t kVersion = 3;
constexpr std::uint16_t kEarlierVersion = 2;
constexpr std::uint8_t kTypeText = 1;
constexpr std::uint8_t kTypeInteger = 2;
constexpr std::uint8_t kNoCode = TTextDictionary::kNoCode;
// A list file is read whole; more than this is not a list file of ours.
constexpr std::uint64_t kMaxListFileSize = std::uint64_t(8) << 30;
// The header: the fields as written, each as name length, name, type, width and kind.
constexpr TDomainField kFields[kDomainFieldCount] = {TDomainField::Domain, TDomainField::Dom,
                                                     TDomainField::ExDate, TDomainField::Size};
// Records written or read between two hand-overs to the file.
constexpr std::size_t kRecordsPerPiece = 1 << 15;
// From this many records on, a load reads the records on a second thread.
constexpr std::uint64_t kRecordsForTwoThreads = 1 << 16;

// Asks the system for the pages of fresh memory at once rather than one fault at a
// time as they are first written; where it cannot, they come as they are written.
void ReadyForWriting(void* memory, std::size_t size) {
#ifdef MADV_POPULATE_WRITE
    const auto begin = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t page = 4096;
    const std::uintptr_t from = (begin + page - 1) & ~(page - 1);
    const std::uintptr_t to = (begin + size) & ~(page - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)memory;
    (void)size;
#endif
}

std::uint32_t ReadU32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
void PutU16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v));
    out.push_back(static_cast<char>(v >> 8));
}
void PutText(std::string& out, std::string_view text) {
    out.push_back(static_cast<char>(text.size()));
    out.append(text);
}

// The header as this layout writes it, up to the record count; a file of this layout
// must start with exactly these bytes.
std::string Header() {
    std::string out(kMagic, sizeof kMagic);
    PutU16(out, kVersion);
    PutU16(out, kDomainFieldCount);
    for (const TDomainField field : kFields) {
        PutText(out, DomainFieldName(field));
        const bool number = field == TDomainField::Size;
        out.push_back(static_cast<char>(number ? kTypeInteger : kTypeText));
        PutU16(out, number ? 4 : static_cast<std::uint16_t>(FieldWidth(field)));
        out.push_back(0);  // field kind: data
    }
    return out;
}

// Hands what is written to the file and keeps its CRC-32.
class TCrcOut {
public:
    explicit TCrcOut(TAtomicFileWriter& file) : file_(file) {}
    void Write(std::string_view bytes) {
        crc_ = Crc32Update(crc_, bytes.data(), bytes.size());
        file_.Write(bytes);
    }
    std::uint32_t Crc() const { return crc_; }

private:
    TAtomicFileWriter& file_;
    std::uint32_t crc_ = 0;
};

}  // namespace

// Where a version 3 body comes from (a file, or bytes in memory), read in exact pieces
// whose CRC-32 is kept; left is what remains before the checksum.
class TDomainListFile::TBodyInput {
public:
    explicit TBodyInput(std::uint64_t bodySize) : bodySize_(bodySize), left_(bodySize) {}
    virtual ~TBodyInput() = default;

    void Read(void* into, std::uint64_t n) {
        if (n > left_)
            throw EDamagedListFile("cut short");
        auto* p = static_cast<char*>(into);
        for (std::uint64_t done = 0; done < n;) {
            const std::size_t got = ReadSome(p + done, static_cast<std::size_t>(n - done));
            if (got == 0)
                throw EDamagedListFile("cut short");  // shrank while we read
            done += got;
        }
        crc_ = Crc32Update(crc_, p, static_cast<std::size_t>(n));
        left_ -= n;
    }
    std::uint8_t U8() {
        unsigned char b;
        Read(&b, 1);
        return b;
    }
    std::uint16_t U16() {
        unsigned char b[2];
        Read(b, 2);
        return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    }
    std::uint32_t U32() {
        unsigned char b[4];
        Read(b, 4);
        return ReadU32(b);
    }
    std::uint64_t U64() {
        unsigned char b[8];
        Read(b, 8);
        std::uint64_t v = 0;
        for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
        return v;
    }
    std::uint64_t Left() const { return left_; }
    std::uint32_t Crc() const { return crc_; }
    // Where the next byte of Read comes from, counted from the start of the file.
    std::uint64_t Position() const { return bodySize_ - left_; }
    // n bytes from offset, aside from Read (and on another thread while Read goes on);
    // no checksum is kept of them.
    void ReadAt(std::uint64_t offset, unsigned char* into, std::size_t n) {
        if (offset > bodySize_ || n > bodySize_ - offset)
            throw EDamagedListFile("cut short");
        for (std::size_t done = 0; done < n;) {
            const std::size_t got = ReadSomeAt(offset + done, into + done, n - done);
            if (got == 0)
                throw EDamagedListFile("cut short");  // shrank while we read
            done += got;
        }
    }
    // The next n bytes were read by ReadAt, and their CRC-32 is crc.
    void Skip(std::uint64_t n, std::uint32_t crc) {
        if (n > left_)
            throw EDamagedListFile("cut short");
        crc_ = Crc32Combine(crc_, crc, n);
        left_ -= n;
    }

private:
    virtual std::size_t ReadSome(char* into, std::size_t n) = 0;
    virtual std::size_t ReadSomeAt(std::uint64_t offset, unsigned char* into, std::size_t n) = 0;

    std::uint64_t bodySize_;
    std::uint64_t left_;
    std::uint32_t crc_ = 0;
};

class TDomainListFile::TFileBody : public TBodyInput {
public:
    TFileBody(TFileReader& file, std::uint64_t bodySize) : TBodyInput(bodySize), file_(file) {}

private:
    std::size_t ReadSome(char* into, std::size_t n) override { return file_.Read(into, n); }
    std::size_t ReadSomeAt(std::uint64_t offset, unsigned char* into, std::size_t n) override {
        return file_.ReadAt(offset, reinterpret_cast<char*>(into), n);
    }
    TFileReader& file_;
};

class TDomainListFile::TMemoryBody : public TBodyInput {
public:
    TMemoryBody(const std::string& bytes, std::uint64_t bodySize)
        : TBodyInput(bodySize), bytes_(bytes) {}

private:
    std::size_t ReadSome(char* into, std::size_t n) override {
        const std::size_t take = std::min(n, bytes_.size() - pos_);
        std::memcpy(into, bytes_.data() + pos_, take);
        pos_ += take;
        return take;
    }
    std::size_t ReadSomeAt(std::uint64_t offset, unsigned char* into, std::size_t n) override {
        if (offset >= bytes_.size())
            return 0;
        const std::size_t take = std::min<std::size_t>(n, bytes_.size() - offset);
        std::memcpy(into, bytes_.data() + offset, take);
        return take;
    }
    const std::string& bytes_;
    std::size_t pos_ = 0;
};

// Layout (version 3), little-endian, made so that a list loads in a few large reads:
//   the header of Header() and the record count (u64);
//   the extension dictionary, then the date dictionary: a count (u16, at most 255) and
//   that many texts (length u8, at most 16, and bytes); a record's code names one;
//   the width of the sizes (u8: 1 when every size lies in 0..255, else 4);
//   the text blocks: their count (u32), each one's byte count (u32), then their bytes:
//   the records' texts as the table keeps them (the domain, then any extension or date
//   that no dictionary holds, as a length byte and bytes), a record's texts in one
//   block, the next block begun only when they do not fit in TDomainTable::kBlockSize;
//   per record: the domain's length, the extension's code and the date's code (u8
//   each; 0xFF: kept in the block) and its size (in the width above, signed when 4);
//   the CRC-32 (u32) of everything before it.
void TDomainListFile::Save(const TDomainTable& table, const std::string& path) {
    using TSlot = TDomainTable::TSlot;
    // Where each live record's texts go: the blocks as the rule cuts them. When the
    // table's own blocks are cut so (no record was deleted in between), they are
    // written as they are.
    std::vector<std::uint32_t> blockBytes;
    bool ownBlocksFit = true;
    bool smallSizes = true;
    std::size_t used = 0;
    if (table.deletedCount_ == 0) {
        // Records are only ever added by the rule: the table knows what each block holds.
        blockBytes = table.closedBlockBytes_;
        if (!table.blocks_.empty())
            blockBytes.push_back(static_cast<std::uint32_t>(table.blockUsed_));
        smallSizes = table.sizesFitByte_;
    } else {
        for (const TSlot& s : table.slots_) {
            if (s.deleted)
                continue;
            const std::size_t need = table.BlockBytesOf(s);
            if (TDomainTable::StartsNewBlock(blockBytes.empty(), used, need)) {
                if (!blockBytes.empty())
                    blockBytes.back() = static_cast<std::uint32_t>(used);
                blockBytes.push_back(0);
                used = 0;
            }
            const std::uint64_t offset =
                (static_cast<std::uint64_t>(blockBytes.size() - 1) << TDomainTable::kBlockBits) |
                used;
            ownBlocksFit = ownBlocksFit && s.offset == offset;
            used += need;
            smallSizes = smallSizes && s.size >= 0 && s.size <= 255;
        }
        if (!blockBytes.empty())
            blockBytes.back() = static_cast<std::uint32_t>(used);
    }

    TAtomicFileWriter file(path);
    TCrcOut out(file);
    std::string head = Header();
    for (int i = 0; i < 8; ++i)
        head.push_back(static_cast<char>(std::uint64_t(table.TotalRecordCount()) >> (8 * i)));
    for (const TTextDictionary* dictionary :
         {table.dictionaries_ ? &table.dictionaries_->dom : nullptr,
          table.dictionaries_ ? &table.dictionaries_->exDate : nullptr}) {
        const std::size_t count = dictionary ? dictionary->Count() : 0;
        PutU16(head, static_cast<std::uint16_t>(count));
        for (std::size_t code = 0; code < count; ++code)
            PutText(head, dictionary->Text(static_cast<std::uint8_t>(code)));
    }
    const int sizeWidth = smallSizes ? 1 : 4;
    head.push_back(static_cast<char>(sizeWidth));
    PutU32(head, static_cast<std::uint32_t>(blockBytes.size()));
    for (const std::uint32_t n : blockBytes) PutU32(head, n);
    out.Write(head);

    if (ownBlocksFit) {
        for (std::size_t b = 0; b < blockBytes.size(); ++b)
            out.Write(std::string_view(table.blocks_[b].get(), blockBytes[b]));
    } else {
        std::string block;
        block.reserve(TDomainTable::kBlockSize);
        std::size_t b = 0;
        for (const TSlot& s : table.slots_) {
            if (s.deleted)
                continue;
            const std::size_t need = table.BlockBytesOf(s);
            if (block.size() + need > blockBytes[b]) {
                out.Write(block);
                block.clear();
                ++b;
            }
            block.append(table.TextPointer(s.offset), need);
        }
        out.Write(block);
    }

    std::string records;
    const std::size_t recordBytes = 3 + static_cast<std::size_t>(sizeWidth);
    records.reserve(kRecordsPerPiece * recordBytes);
    for (const TSlot& s : table.slots_) {
        if (s.deleted)
            continue;
        const char fixed[7] = {static_cast<char>(s.domainLength), static_cast<char>(s.domCode),
                               static_cast<char>(s.exDateCode),   static_cast<char>(s.size),
                               static_cast<char>(s.size >> 8),    static_cast<char>(s.size >> 16),
                               static_cast<char>(s.size >> 24)};
        records.append(fixed, recordBytes);
        if (records.size() >= kRecordsPerPiece * recordBytes) {
            out.Write(records);
            records.clear();
        }
    }
    out.Write(records);
    std::string tail;
    PutU32(tail, out.Crc());
    file.Write(tail);
    file.Commit();
}

void TDomainListFile::DecodeBody(TBodyInput& in, TDomainTable& table) {
    using TSlot = TDomainTable::TSlot;
    const std::string expected = Header();
    std::string head(expected.size(), '\0');
    in.Read(head.data(), head.size());
    if (head != expected)
        throw EDamagedListFile("bad field definitions");
    const std::uint64_t count = in.U64();
    // Each record takes at least four bytes, so a count past that is damage.
    if (count > in.Left() / 4 || count > 0xFFFFFFF0u)
        throw EDamagedListFile("bad record count");

    auto dictionaries = std::make_unique<TDomainTable::TDictionaries>();
    for (TTextDictionary* dictionary : {&dictionaries->dom, &dictionaries->exDate}) {
        const std::uint16_t n = in.U16();
        if (n > TTextDictionary::kMaxTexts)
            throw EDamagedListFile("bad dictionary");
        for (std::uint16_t code = 0; code < n; ++code) {
            const std::uint8_t length = in.U8();
            char text[256];
            in.Read(text, length);
            // A text twice, or one too long for a code, is not what we write.
            if (dictionary->CodeOf(std::string_view(text, length)) != code)
                throw EDamagedListFile("bad dictionary");
        }
    }
    const std::uint8_t sizeWidth = in.U8();
    if (sizeWidth != 1 && sizeWidth != 4)
        throw EDamagedListFile("bad size width");
    const std::size_t recordBytes = 3 + std::size_t(sizeWidth);

    // A block is closed only when the next record's texts (at most a domain, two
    // lengths and an extension and a date) do not fit: every block but the last is
    // nearly full, which bounds their count before anything is allocated.
    constexpr std::size_t kMostTextBytes = kDomainWidth + 2 + kDomWidth + kExDateWidth;
    const std::uint32_t blockCount = in.U32();
    if (blockCount > in.Left() / (TDomainTable::kBlockSize - kMostTextBytes) + 1 ||
        (count == 0) != (blockCount == 0))
        throw EDamagedListFile("bad text blocks");
    std::vector<std::uint32_t> blockBytes(blockCount);
    std::uint64_t textBytes = 0;
    for (std::uint32_t& n : blockBytes) {
        n = in.U32();
        textBytes += n;
    }
    for (std::uint32_t b = 0; b < blockCount; ++b) {
        const bool last = b + 1 == blockCount;
        if (blockBytes[b] > TDomainTable::kBlockSize ||
            (!last && blockBytes[b] + kMostTextBytes <= TDomainTable::kBlockSize))
            throw EDamagedListFile("bad text blocks");
    }
    if (textBytes + count * recordBytes != in.Left())
        throw EDamagedListFile(textBytes + count * recordBytes > in.Left()
                                   ? "cut short"
                                   : "data after the last record");

    // The blocks and the records are read side by side: the records, with their
    // checksum, on a second thread for a large list, which also makes the pages of the
    // record slots ready, while this thread reads the blocks. The checksums of the two
    // parts are combined into the file's.
    const std::uint64_t recordsAt = in.Position() + textBytes;
    const auto recordsSize = static_cast<std::size_t>(count * recordBytes);
    std::unique_ptr<unsigned char[]> records(new unsigned char[recordsSize]);
    std::uint32_t recordsCrc = 0;
    table.slots_.reserve(static_cast<std::size_t>(count));
    const auto readRecords = [&] {
        in.ReadAt(recordsAt, records.get(), recordsSize);
        recordsCrc = Crc32Update(0, records.get(), recordsSize);
        ReadyForWriting(table.slots_.data(), static_cast<std::size_t>(count) * sizeof(TSlot));
    };
    TSideTask side(count >= kRecordsForTwoThreads, readRecords);
    table.blocks_.reserve(blockCount);
    for (std::uint32_t b = 0; b < blockCount; ++b) {
        auto* block = static_cast<char*>(std::malloc(TDomainTable::kBlockSize));
        if (!block)
            throw std::bad_alloc();
        table.blocks_.emplace_back(block);
        in.Read(block, blockBytes[b]);
    }
    side.Wait();
    in.Skip(recordsSize, recordsCrc);

    // The records: each one's texts are found by the rule that cut the blocks, and must
    // lie within the bytes of its block.
    std::size_t block = 0;
    std::size_t used = 0;
    const std::size_t domCount = dictionaries->dom.Count();
    const std::size_t exDateCount = dictionaries->exDate.Count();
    for (std::size_t r = 0; r < count; ++r) {
        const unsigned char* p = records.get() + r * recordBytes;
        TSlot s{0, p[0], p[1], p[2], 0, 0};
        s.size = sizeWidth == 1 ? p[3] : static_cast<std::int32_t>(ReadU32(p + 3));
        std::size_t need = s.domainLength;
        if (s.domCode < domCount && s.exDateCode < exDateCount) [[likely]] {
            // Both texts in the dictionaries (whose codes lie below kNoCode): only the
            // domain is in the block.
            if (used == blockBytes[block] && need > 0 && block + 1 < blockCount) {
                ++block;
                used = 0;
            }
        } else {
            if ((s.domCode != kNoCode && s.domCode >= domCount) ||
                (s.exDateCode != kNoCode && s.exDateCode >= exDateCount))
                throw EDamagedListFile("bad dictionary code");
            // Texts kept in the block: their lengths are read there, within its bytes.
            if (used == blockBytes[block] && block + 1 < blockCount) {
                ++block;
                used = 0;
            }
            const char* const bytes = table.blocks_[block].get();
            for (const std::uint8_t code : {s.domCode, s.exDateCode}) {
                if (code != kNoCode)
                    continue;
                if (used + need >= blockBytes[block])
                    throw EDamagedListFile("bad text blocks");
                need += 1 + static_cast<unsigned char>(bytes[used + need]);
            }
        }
        if (used + need > blockBytes[block])
            throw EDamagedListFile("bad text blocks");
        s.offset = (static_cast<std::uint64_t>(block) << TDomainTable::kBlockBits) | used;
        used += need;
        table.slots_.push_back(s);
    }
    if (blockCount > 0 && (block + 1 != blockCount || used != blockBytes[block]))
        throw EDamagedListFile("bad text blocks");
    table.blockUsed_ = used;
    if (blockCount > 1)
        table.closedBlockBytes_.assign(blockBytes.begin(), blockBytes.end() - 1);
    table.sizesFitByte_ = sizeWidth == 1;
    table.dictionaries_ = std::move(dictionaries);
}

namespace {
// The version of a file that starts with the magic, or a refusal of one we do not read.
std::uint16_t VersionOf(const char* start) {
    const auto* p = reinterpret_cast<const unsigned char*>(start);
    const auto version = static_cast<std::uint16_t>(p[8] | (p[9] << 8));
    if (version != kVersion && version != kEarlierVersion)
        throw EDamagedListFile("unknown version " + std::to_string(version));
    return version;
}

}  // namespace

void TDomainListFile::Decode(const std::string& bytes, TDomainTable& into) {
    if (bytes.size() < sizeof kMagic + 2 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        throw EDamagedListFile("not a Norvale list file");
    TDomainTable table;
    table.Open();
    if (VersionOf(bytes.data()) == kEarlierVersion) {
        DecodeListVersion2(bytes, table);
    } else {
        if (bytes.size() < sizeof kMagic + 6)
            throw EDamagedListFile("cut short");
        const std::size_t body = bytes.size() - 4;
        TMemoryBody in(bytes, body);
        DecodeBody(in, table);
        if (in.Crc() != ReadU32(reinterpret_cast<const unsigned char*>(bytes.data() + body)))
            throw EDamagedListFile("checksum mismatch");
    }
    into.ReplaceContent(std::move(table));
}

void TDomainListFile::Load(TDomainTable& table, const std::string& path) {
    TFileReader file(path);
    const std::uint64_t size = file.Size();
    if (size > kMaxListFileSize)
        throw EFileError(file.TooLargeMessage(size));
    const auto damaged = [&path](const std::string& why) {
        return EDamagedListFile("The list file \"" + path + "\" is damaged (" + why + ").");
    };
    char start[sizeof kMagic + 2];
    if (size < sizeof start || file.ReadAt(0, start, sizeof start) != sizeof start ||
        std::memcmp(start, kMagic, sizeof kMagic) != 0)
        throw damaged("not a Norvale list file");

    TDomainTable built;
    built.Open();
    try {
        if (VersionOf(start) == kEarlierVersion) {
            LoadListVersion2(file, built);
        } else {
            if (size < sizeof start + 4)
                throw EDamagedListFile("cut short");
            TFileBody in(file, size - 4);
            DecodeBody(in, built);
            // The checksum settles it: a flipped byte may well decode to other records.
            unsigned char tail[4];
            std::size_t got = 0;
            while (got < 4) {
                const std::size_t n =
                    file.ReadAt(size - 4 + got, reinterpret_cast<char*>(tail) + got, 4 - got);
                if (n == 0)
                    throw EDamagedListFile("cut short");
                got += n;
            }
            if (ReadU32(tail) != in.Crc())
                throw EDamagedListFile("checksum mismatch");
        }
    } catch (const EDamagedListFile& e) {
        throw damaged(e.what());
    }
    table.ReplaceContent(std::move(built));
}

}  // namespace norvale
