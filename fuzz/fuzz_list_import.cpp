// The list text of an import, handed over in pieces of random sizes as the archive
// reader hands it over, each piece prepared first or not, as the reading thread may
// run ahead by several pieces. The lists, the counts and the refusal of a text that is no list
// must be the same whatever the pieces, and the same as the text gives line by line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "TFuzzSupport.h"
#include "domains/TDomainTable.h"
#include "update/TListImport.h"

using namespace norvale;
using fuzz::Require;

namespace {
// Any rule the user may have: here, one that takes about a third of the names.
bool Matches(std::string_view name, std::string_view extension) {
    return (name.size() + 2 * extension.size()) % 3 == 0;
}

std::vector<TDomainRecord> Records(const TDomainTable& table) {
    std::vector<TDomainRecord> records;
    for (TDomainTable::TRecordId id = 0; id < table.SlotCount(); ++id)
        records.push_back(table.RecordOf(id));
    return records;
}

// The lists as the import's own description gives them: the text up to its first NUL,
// lines ended by CR, LF or CR LF, empty lines skipped, lines that are not domain lines
// skipped and counted.
void ExpectedLists(std::string_view text, std::vector<TDomainRecord>& full,
                   std::vector<TDomainRecord>& match, std::size_t& lines, std::size_t& skipped) {
    text = text.substr(0, text.find('\0'));
    lines = 0;
    skipped = 0;
    std::size_t start = 0;
    const auto endLine = [&](std::size_t end) {
        ++lines;
        if (end == start)
            return;
        const std::string_view line = text.substr(start, end - start);
        const bool controlByte = std::any_of(line.begin(), line.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        });
        const std::size_t comma = line.find(',');
        const bool domainLine = comma != 0 && comma != std::string_view::npos && !controlByte;
        Require(IsDomainLine(line) == domainLine, "a line was judged otherwise");
        if (!domainLine) {
            ++skipped;
            return;
        }
        const TDomainRecord record = RecordOfLine(line);
        full.push_back(record);
        if (Matches(record.Domain, record.Dom))
            match.push_back(record);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        endLine(i);
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        endLine(text.size());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    // The first byte chooses the pieces, the rest is the text.
    std::minstd_rand pieces(data[0]);
    const std::string_view text = fuzz::Bytes(data + 1, size - 1);

    // Bit 7 of the first byte: every piece is prepared before the first is taken.
    const bool prepareAhead = (data[0] & 0x80) != 0;
    TListImporter importer(Matches);
    importer.Expect(text.size());
    std::vector<std::string_view> cut;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = std::min<std::size_t>(pieces() % 17, text.size() - at);
        cut.push_back(text.substr(at, n));
        at += n;
    }
    if (prepareAhead)
        for (const std::string_view piece : cut) importer.Prepare(piece);
    for (const std::string_view piece : cut)
        Require(importer.Take(piece), "the import stopped without a cancel");
    std::vector<TDomainRecord> full, match;
    std::size_t lines = 0;
    std::size_t skipped = 0;
    ExpectedLists(text, full, match, lines, skipped);
    const bool noList = full.empty() || skipped > full.size();

    TImportResult result;
    try {
        result = importer.Finish();
    } catch (const ENotADomainList&) {
        Require(noList, "a list was refused");
        return 0;
    }
    Require(!noList, "a text that is no list was imported");
    Require(!result.cancelled, "an import without a cancel was cancelled");
    Require(result.lines == lines, "the import counted other lines");
    Require(result.skipped == skipped, "the import skipped other lines");
    Require(Records(result.full) == full, "the full list is not what the lines give");
    Require(Records(result.match) == match, "the match list is not what the lines give");
    return 0;
}
