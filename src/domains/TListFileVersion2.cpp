#include "domains/TListFileVersion2.h"

#include <cstring>
#include <vector>

#include "domains/TDomainListFile.h"
#include "util/TCrc32.h"

namespace norvale {

namespace {
constexpr char kMagic[8] = {'N', 'V', 'L', 'I', 'S', 'T', '\r', '\n'};
constexpr std::uint16_t kVersion = 2;
constexpr std::uint8_t kTypeText = 1;
constexpr std::uint8_t kTypeInteger = 2;
constexpr std::uint8_t kInlineCode = 0xFF;  // a text field's code: the text follows
constexpr std::size_t kMaxDictionary = 255;
constexpr std::size_t kMaxFields = 64;
// The most one record can take: per field a code, a length and 255 bytes.
constexpr std::size_t kMaxRecordBytes = kMaxFields * 257;
constexpr std::size_t kChunk = 1 << 16;

std::int32_t UnZigZag(std::uint32_t v) {
    return static_cast<std::int32_t>((v >> 1) ^ (~(v & 1) + 1));
}

// Where the decoder takes its bytes from: a string in memory, or a file read in
// chunks. A record's bytes stay in place until the next record starts (Reserve), so
// its texts can be used without copying.
class TByteSource {
public:
    virtual ~TByteSource() = default;
    // Makes the next min(n, left) bytes contiguous.
    virtual void Reserve(std::size_t n) = 0;
    virtual bool AtEnd() const = 0;

    const char* Take(std::size_t n) {
        if (end_ - pos_ < n) {
            Reserve(n);
            if (end_ - pos_ < n)
                throw EDamagedListFile("cut short");
        }
        const char* p = data_ + pos_;
        pos_ += n;
        return p;
    }
    std::uint8_t U8() { return static_cast<std::uint8_t>(*Take(1)); }
    std::uint16_t U16() {
        const auto* p = reinterpret_cast<const unsigned char*>(Take(2));
        return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }
    std::uint64_t U64() {
        const auto* p = reinterpret_cast<const unsigned char*>(Take(8));
        std::uint64_t v = 0;
        for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
        return v;
    }
    std::uint32_t VarUint() {
        std::uint32_t v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const std::uint8_t b = U8();
            if (shift == 28 && b > 0x0F)
                break;
            v |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80))
                return v;
        }
        throw EDamagedListFile("bad number");
    }
    std::string_view Text() {
        const std::uint8_t n = U8();
        return {Take(n), n};
    }

protected:
    const char* data_ = nullptr;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
};

class TStringSource : public TByteSource {
public:
    TStringSource(const std::string& bytes, std::size_t end) {
        data_ = bytes.data();
        end_ = end;
    }
    void Reserve(std::size_t) override {}
    bool AtEnd() const override { return pos_ == end_; }
};

// Reads the body of a list file (all but its checksum) through a buffer and keeps the
// CRC-32 of what it read.
class TFileSource : public TByteSource {
public:
    TFileSource(TFileReader& file, std::uint64_t bodySize)
        : file_(file), left_(bodySize), buffer_(kChunk + kMaxRecordBytes) {
        data_ = buffer_.data();
    }
    void Reserve(std::size_t n) override {
        if (end_ - pos_ >= n || left_ == 0)
            return;
        std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
        while (end_ < buffer_.size() && left_ > 0) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size() - end_, left_));
            const std::size_t got = file_.Read(buffer_.data() + end_, want);
            if (got == 0)
                throw EDamagedListFile("cut short");  // shrank while we read
            crc_ = Crc32Update(crc_, buffer_.data() + end_, got);
            end_ += got;
            left_ -= got;
        }
    }
    bool AtEnd() const override { return pos_ == end_ && left_ == 0; }
    std::uint32_t Crc() const { return crc_; }

private:
    TFileReader& file_;
    std::uint64_t left_;
    std::vector<char> buffer_;
    std::uint32_t crc_ = 0;
};

std::uint32_t ReadU32(const char* p) {
    const auto* t = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint32_t>(t[0]) | (static_cast<std::uint32_t>(t[1]) << 8) |
           (static_cast<std::uint32_t>(t[2]) << 16) | (static_cast<std::uint32_t>(t[3]) << 24);
}

// Decodes the body (all but the checksum) into table (opened, empty). bodySize bounds the record
// count, so that a damaged count cannot make us reserve memory for records the file cannot hold.
void DecodeBody(TByteSource& in, std::uint64_t bodySize, TDomainTable& table) {
    in.Reserve(kMaxRecordBytes);
    if (std::memcmp(in.Take(sizeof kMagic), kMagic, sizeof kMagic) != 0)
        throw EDamagedListFile("not a Norvale list file");
    const std::uint16_t version = in.U16();
    if (version != kVersion)
        throw EDamagedListFile("unknown version " + std::to_string(version));
    const std::uint16_t fieldCount = in.U16();
    if (fieldCount == 0 || fieldCount > kMaxFields)
        throw EDamagedListFile("bad field definitions");
    // The file's own field order; each entry a field of ours or -1 for one we do not know.
    std::vector<int> fields;
    std::vector<std::uint8_t> types;
    for (std::uint16_t i = 0; i < fieldCount; ++i) {
        in.Reserve(kMaxRecordBytes);
        const std::string_view name = in.Text();
        const std::uint8_t type = in.U8();
        in.U16();
        in.U8();
        if (type != kTypeText && type != kTypeInteger)
            throw EDamagedListFile("bad field type");
        const auto field = FindDomainField(name);
        if (field && ((*field == TDomainField::Size) != (type == kTypeInteger)))
            throw EDamagedListFile("field " + std::string(name) + " has the wrong type");
        fields.push_back(field ? static_cast<int>(*field) : -1);
        types.push_back(type);
    }
    in.Reserve(kMaxRecordBytes);
    const std::uint64_t count = in.U64();
    // Each record takes at least one byte per field, so a count past that is damage.
    if (count > bodySize / fieldCount)
        throw EDamagedListFile("bad record count");
    // Per text field: 0 when its records hold the texts themselves, else 1 + the
    // number of dictionary texts, and its records hold codes.
    std::vector<std::vector<std::string>> dictionaries(fieldCount);
    std::vector<bool> coded(fieldCount, false);
    for (std::uint16_t f = 0; f < fieldCount; ++f) {
        if (types[f] != kTypeText)
            continue;
        in.Reserve(kMaxRecordBytes);
        const std::uint16_t n = in.U16();
        if (n > kMaxDictionary + 1)
            throw EDamagedListFile("bad dictionary");
        coded[f] = n > 0;
        for (std::uint16_t k = 1; k < n; ++k) {
            in.Reserve(kMaxRecordBytes);
            dictionaries[f].emplace_back(in.Text());
        }
    }
    table.Reserve(static_cast<std::size_t>(count));
    for (std::uint64_t r = 0; r < count; ++r) {
        in.Reserve(kMaxRecordBytes);
        std::string_view texts[3];
        std::int32_t size = 0;
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (types[f] == kTypeInteger) {
                const std::int32_t v = UnZigZag(in.VarUint());
                if (fields[f] == static_cast<int>(TDomainField::Size))
                    size = v;
                continue;
            }
            std::string_view text;
            const auto& dictionary = dictionaries[f];
            if (!coded[f]) {
                text = in.Text();
            } else {
                const std::uint8_t code = in.U8();
                if (code == kInlineCode) {
                    text = in.Text();
                } else if (code < dictionary.size()) {
                    text = dictionary[code];
                } else {
                    throw EDamagedListFile("bad dictionary code");
                }
            }
            if (fields[f] >= 0 && fields[f] < 3)
                texts[fields[f]] = text;
        }
        table.AppendRecord(texts[0], texts[1], texts[2], size);
    }
    if (!in.AtEnd())
        throw EDamagedListFile("data after the last record");
}
}  // namespace

void DecodeListVersion2(const std::string& bytes, TDomainTable& into) {
    if (bytes.size() < sizeof kMagic + 4 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        throw EDamagedListFile("not a Norvale list file");
    const std::size_t body = bytes.size() - 4;
    if (Crc32Update(0, bytes.data(), body) != ReadU32(bytes.data() + body))
        throw EDamagedListFile("checksum mismatch");
    TStringSource in(bytes, body);
    DecodeBody(in, body, into);
}

void LoadListVersion2(TFileReader& file, TDomainTable& into) {
    const std::uint64_t size = file.Size();
    if (size < sizeof kMagic + 4)
        throw EDamagedListFile("not a Norvale list file");
    TFileSource in(file, size - 4);
    DecodeBody(in, size - 4, into);
    // The checksum settles it: a flipped byte may well decode to other records.
    char tail[4];
    std::size_t got = 0;
    while (got < 4) {
        const std::size_t n = file.Read(tail + got, 4 - got);
        if (n == 0)
            throw EDamagedListFile("cut short");
        got += n;
    }
    if (ReadU32(tail) != in.Crc())
        throw EDamagedListFile("checksum mismatch");
}

}  // namespace norvale
